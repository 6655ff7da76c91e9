/*
 * Routes every Qt message of the process through one shared sink. Each message becomes one
 * timestamped line that goes to stderr and, while a file is open, is also appended and flushed to
 * that file. install() opens the file and puts handleMessage in place, and uninstall() puts the
 * earlier handler back before closing the file. The sink's mutex serialises threads that log at
 * the same moment, and it also serialises them against install() and uninstall().
 */
#include "base/log/LogFile.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <mutex>

namespace {
// Kept in a function-local static, so it exists before the first message, whichever thread logs
// first.
struct Sink {
    std::mutex mutex;
    QFile file;
    qint64 capBytes = LogFile::defaultCapBytes;
    // The handler that install() replaced, given back by uninstall(). It is never handleMessage
    // itself, so a second install() cannot lose the original handler.
    QtMessageHandler previous = nullptr;
};

Sink& sink()
{
    static Sink instance;
    return instance;
}

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "log";
}

// Caller holds the sink's mutex.
void rotateIfFull(Sink& s)
{
    // Checked after every write. With the default cap of 1 048 576 bytes, the line that takes the
    // file to that size or beyond moves it to "<path>.1", and the next line starts a new file.
    if (s.file.size() < s.capBytes)
        return;
    const QString path = s.file.fileName();
    const QString older = path + QStringLiteral(".1");
    s.file.close();
    // The old ".1" file is removed first, because QFile::rename does not replace a file that
    // already exists.
    QFile::remove(older);
    QFile::rename(path, older);
    s.file.setFileName(path);
    // If this open fails, the file stays closed, and later lines go to stderr only.
    if (!s.file.open(QIODevice::Append | QIODevice::WriteOnly))
        std::fprintf(stderr, "vestrel: cannot open the log file %s\n", qUtf8Printable(path));
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray text = QByteArray(" ") + levelName(type) + ' ' +
                            (context.category ? context.category : "default") + ": " + message.toUtf8() + '\n';
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    // The local time is read under the lock: the C library's time zone state behind it is shared by every thread
    // that logs.
    const QByteArray line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + text;
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    if (s.file.isOpen()) {
        s.file.write(line);
        s.file.flush();
        rotateIfFull(s);
    }
}
} // namespace

void LogFile::install(const QString& path, qint64 capBytes)
{
    Sink& s = sink();
    {
        std::lock_guard lock(s.mutex);
        s.file.close();
        s.file.setFileName(path);
        s.capBytes = capBytes;
        if (!s.file.open(QIODevice::Append | QIODevice::WriteOnly))
            std::fprintf(stderr, "vestrel: cannot open the log file %s\n", qUtf8Printable(path));
        else
            rotateIfFull(s);
    }
    QtMessageHandler previous = qInstallMessageHandler(handleMessage);
    if (previous != handleMessage)
        s.previous = previous;
}

void LogFile::uninstall()
{
    Sink& s = sink();
    qInstallMessageHandler(s.previous);
    std::lock_guard lock(s.mutex);
    s.file.close();
}
