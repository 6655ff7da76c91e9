/*
 * Picks the data directory and checks that it can be used. resolve makes a relative command-line
 * or environment path absolute against the working directory and cleans it. ensureExists fills
 * errorText at the first failing check.
 */
#include "base/platform/DataDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DataDirectory::resolve(const QString& commandLineDir)
{
    // Run from /home/u, "../x/" becomes /home/x.
    if (!commandLineDir.isEmpty())
        return QDir::cleanPath(QDir::current().absoluteFilePath(commandLineDir));
    const QString fromEnvironment = qEnvironmentVariable("VESTREL_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(QDir::current().absoluteFilePath(fromEnvironment));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("vestrel"));
}

bool DataDirectory::ensureExists(const QString& dir, QString* errorText)
{
    const QFileInfo info(dir);
    if (info.exists() && !info.isDir()) {
        *errorText = QStringLiteral("%1 exists and is not a directory").arg(dir);
        return false;
    }
    if (!QDir().mkpath(dir)) {
        *errorText = QStringLiteral("cannot create the data directory %1").arg(dir);
        return false;
    }
    if (!QFileInfo(dir).isWritable()) {
        *errorText = QStringLiteral("the data directory %1 is not writable").arg(dir);
        return false;
    }
    return true;
}
