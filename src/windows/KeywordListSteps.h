#pragma once

#include "config/KeywordRuleEdits.h"

#include <QStringList>
#include <optional>

class Dialogs;
class QLineEdit;

// What the keyword lists of the keyword editor and the microblog settings do alike.

// The keyword typed in the box when it passes the checks; it is then cleared. A refused keyword stays in the box,
// which keeps the focus after the refusal is shown.
std::optional<QString> takeNewKeyword(QLineEdit& box, const QStringList& knownTerms, KeywordEntry entry,
                                      Dialogs& dialogs);
// The question before a keyword is deleted; true for OK.
bool confirmKeywordDeletion(Dialogs& dialogs);
// Said once a keyword is deleted.
void reportKeywordDeletion(Dialogs& dialogs);
