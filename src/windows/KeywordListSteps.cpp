/*
 * Wraps the shared keyword checks in dialogs. takeNewKeyword shows the refusal from
 * refusalOfNewKeyword as a failure, and clears the box only when there is none. The deletion steps
 * only ask or inform.
 */
#include "windows/KeywordListSteps.h"

#include "base/platform/Dialogs.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

std::optional<QString> takeNewKeyword(QLineEdit& box, const QStringList& knownTerms, KeywordEntry entry,
                                      Dialogs& dialogs)
{
    const QString text = box.text();
    if (const auto refusal = refusalOfNewKeyword(text, knownTerms, entry)) {
        dialogs.fail(*refusal);
        box.setFocus();
        return std::nullopt;
    }
    box.clear();
    box.setFocus();
    return text;
}

bool confirmKeywordDeletion(Dialogs& dialogs)
{
    return dialogs.confirm(u" 确实要删除当前关键字吗？"_s);
}

void reportKeywordDeletion(Dialogs& dialogs)
{
    dialogs.inform(u"数据已保存。"_s);
}
