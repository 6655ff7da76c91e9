/*
 * Writes and removes an XDG autostart desktop file for a named command. path() places the file in
 * the autostart folder under the generic config location. write() builds the entry text, quoting
 * each argument through execLine and quotedArgument, and saves it through QSaveFile, so a failed
 * write leaves any earlier entry whole. remove() deletes the file.
 */
#include "base/platform/AutostartEntry.h"

#include "base/log/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
// Inside double quotes ", `, $ and \ take a backslash; then the string rules of the file double every backslash,
// and % stands for a field code unless doubled.
QString quotedArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // This runs after the escaping loop, so the backslashes added there are doubled too: an
    // argument a"b becomes a\"b in the loop and a\\"b here.
    quoted.replace(u"\\"_s, u"\\\\"_s);
    // A literal % in an argument stays literal instead of being read as a field code such as %f.
    quoted.replace(u"%"_s, u"%%"_s);
    return u'"' + quoted + u'"';
}
} // namespace

AutostartEntry::AutostartEntry(QString name, QStringList command)
    : m_name(std::move(name))
    , m_command(std::move(command))
{}

QString AutostartEntry::path() const
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(u"autostart/"_s + m_name + u".desktop"_s);
}

QString AutostartEntry::execLine(const QStringList& command)
{
    QStringList quoted;
    for (const QString& argument : command)
        quoted.append(quotedArgument(argument));
    return quoted.join(u' ');
}

bool AutostartEntry::write() const
{
    const QString file = path();
    // mkpath also succeeds when the folder already exists, so only a real failure stops the write.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        qCWarning(lcApp) << "cannot create the autostart folder for" << file;
        return false;
    }
    const QString text = u"[Desktop Entry]\nType=Application\nName="_s + m_name + u"\nExec="_s + execLine(m_command) +
                         u"\nX-GNOME-Autostart-enabled=true\n"_s;
    QSaveFile out(file);
    const QByteArray bytes = text.toUtf8();
    // On a short write or a failed commit, the old file stays in place, and QSaveFile discards the
    // new content when out is destroyed.
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return true;
    qCWarning(lcApp) << "cannot write the autostart entry" << file << out.errorString();
    return false;
}

bool AutostartEntry::remove() const
{
    QFile file(path());
    // Checking exists() first means removing a missing entry logs nothing.
    if (!file.exists() || file.remove())
        return true;
    qCWarning(lcApp) << "cannot remove the autostart entry" << file.fileName() << file.errorString();
    return false;
}
