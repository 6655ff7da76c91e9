#pragma once

#include <QString>

class HitGridModel;
struct FoundPost;
struct PostAlertInput;

// What the title intake and the content intake do alike with a post hit.
namespace PostHitSteps {

// A hit whose link is stored already: its row shows it as history (or as read) with the day it was first
// found, and its pop-up as a post stored before.
void markStoredBefore(HitGridModel& grid, int row, const FoundPost& stored, PostAlertInput& alert);

// What 关键字 keeps of a new hit: posts of spokesperson sites are filed under that name, not their keywords.
QString storedKeywords(const QString& site, const QString& keywords);

// "<date> <time>在《<site>》发现【<title>】<finding><keywords> 网址:<link>" (all trimmed but the finding).
QString smsText(const QString& foundTime, const QString& site, const QString& title, const QString& finding,
                const QString& keywords, const QString& link);

} // namespace PostHitSteps
