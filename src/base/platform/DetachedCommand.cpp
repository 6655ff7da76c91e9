/*
 * Splits the line with QProcess::splitCommand, so a double-quoted "a b" stays one argument, and
 * starts the first word with the rest as its arguments.
 */
#include "base/platform/DetachedCommand.h"

#include "base/log/LogCategories.h"

#include <QProcess>

bool startDetachedCommand(const QString& commandLine)
{
    QStringList arguments = QProcess::splitCommand(commandLine);
    // A line of only blanks also splits to nothing.
    if (arguments.isEmpty()) {
        qCWarning(lcApp) << "no command to start in" << commandLine;
        return false;
    }
    const QString program = arguments.takeFirst();
    if (QProcess::startDetached(program, arguments))
        return true;
    qCWarning(lcApp) << "cannot start" << program;
    return false;
}
