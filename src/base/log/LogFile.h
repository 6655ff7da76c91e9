#pragma once

#include <QString>
#include <QtGlobal>

// Sends every log line to stderr and appends it to a file. When the file grows past its cap it becomes the one
// older file (".1" appended) and a new file starts, so the log never holds more than twice the cap.
class LogFile final {
public:
    static constexpr qint64 defaultCapBytes = qint64(1) << 20;

    // Installs the message handler for the whole process; a second call moves the log to the new path.
    static void install(const QString& path, qint64 capBytes = defaultCapBytes);
    // Back to Qt's own handler; the file is closed.
    static void uninstall();
    static QString fileName() { return QStringLiteral("vestrel.log"); }
};
