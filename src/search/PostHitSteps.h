#pragma once

#include "model/RowState.h"
#include "store/StoredHits.h"

#include <QString>
#include <QTime>

class HitGridModel;
class PushQueue;

class UploadQueue;
struct AppSettings;
struct FoundPost;
struct PostAlertInput;

// What the intakes do alike with a hit: the title and content intakes with a post, the microblog intake with a
// microblog text.
namespace PostHitSteps {

// A hit whose link is stored already: its row shows it as history (or as read) with the day it was first
// found, and its pop-up as a post stored before.
void markStoredBefore(HitGridModel& grid, int row, const FoundPost& stored, PostAlertInput& alert);

// What 关键字 keeps of a new hit: posts of spokesperson sites are filed under that name, not their keywords.
QString storedKeywords(const QString& site, const QString& keywords);

// A post hit seen for the first time, its texts clean (trimmed as the program trims) but for the alert text.
struct NewPostHit {
    QString title;
    QString link;
    QString site;
    QString keywords;
    QString kind;      // 标志
    QString charset;   // of the page the hit came from
    QString alertText; // its SMS text, which its pushed alert holds as well
};

// Stores the hit as unread, its keywords as they are, with its alert for the push channels in the same
// transaction, and, with direct sending on, queues it for the collection server. False, with nothing stored or queued,
// when its post is stored already: another watcher sharing the store may have stored it since the lookup.
bool storeNew(StoredHits store, PushQueue& push, UploadQueue& uploads, const AppSettings& settings,
              const NewPostHit& hit, QTime foundAt);

// Looks the hit, already shown in row, up by its link: a post stored before marks its row, a new one is
// stored; one that another watcher stored since the lookup counts as stored before. Gives what the post pop-up is told;
// its return row is the row below the hit.
PostAlertInput lookUpOrStore(HitGridModel& grid, int row, StoredHits store, PushQueue& push, UploadQueue& uploads,
                             const AppSettings& settings, const NewPostHit& hit, QTime foundAt);

// "<date> <time>在《<site>》发现【<title>】<finding><keywords> 网址:<link>", of a hit's clean texts.
QString smsText(const QString& foundTime, const QString& site, const QString& title, const QString& finding,
                const QString& keywords, const QString& link);

} // namespace PostHitSteps
