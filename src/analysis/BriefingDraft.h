#pragma once

#include "analysis/BriefingFacts.h"

class QTextDocument;

// The first draft of the weekly briefing: the template, its date line giving the period, and under each heading what
// the stored hits say: the ranking chart as a picture with the table of its keywords, the hot posts each with an
// empty line for a comment, the microblog texts and the table of keywords by site. "图片内参" stays the user's;
// a section the period has nothing for says "本期无数据".
namespace BriefingDraft {
inline const QString nothingText = QStringLiteral("本期无数据");

void write(QTextDocument& document, const BriefingFacts& facts);
} // namespace BriefingDraft
