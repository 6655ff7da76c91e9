/*
 * Answers every dialog without a user. Messages go to the log, with errors as warnings, and each
 * question or file choice logs what was asked and returns Cancel or an empty path.
 */
#include "base/platform/HeadlessDialogs.h"

#include "base/log/LogCategories.h"

void HeadlessDialogs::show(const Message& message)
{
    if (message.icon == Icon::Error)
        qCWarning(lcApp).noquote() << "error message:" << message.caption << message.text;
    else
        qCInfo(lcApp).noquote() << "message:" << message.caption << message.text;
}

bool HeadlessDialogs::ask(const Message& message)
{
    qCInfo(lcApp).noquote() << "question answered with Cancel:" << message.caption << message.text;
    // Returning false sends every caller down its Cancel branch.
    return false;
}

QString HeadlessDialogs::chooseSaveFile(const FileChoice& choice)
{
    qCInfo(lcApp).noquote() << "no file chosen to save" << choice.proposedName;
    return {};
}

QString HeadlessDialogs::chooseOpenFile(const FileChoice& choice)
{
    qCInfo(lcApp).noquote() << "no file chosen to open" << choice.filter;
    return {};
}
