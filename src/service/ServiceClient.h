#pragma once

#include "base/net/PageFetcher.h"
#include "model/UploadQueue.h"
#include "service/ServiceResponses.h"
#include "store/StoredForumDirectory.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct BuiltinSettings;
struct FoundPost;

// Form fields "name=value" joined by "&": names as they are, values as GBK bytes with every byte but ASCII
// letters and digits written "%XX", which is how the service and the collection server read them.
QByteArray formBody(const QStringList& fields);

// The six fields of a hit for the collection server, in the order they are sent.
QStringList uploadFields(const UploadRow& row);
// senddata's row: the stored record's own fields, each trimmed, with the charset flag "0".
UploadRow senddataRow(const FoundPost& record);
// Request 3 with the given client: the hit is posted to collection server + "/yqsenddata.asp"; the answer is
// not read. Throws FetchError.
void postToCollectionServer(PageFetcher& client, const QString& collectionServer, const UploadRow& row);

// The windows' client of the maker's service (service/base from the built-in settings) and of the collection
// server. Every call blocks its caller within the built-in time-outs and makes an HTTP client of its own, so a copy
// of this object may run calls on any thread; the windows run them off the UI thread.
class ServiceClient final {
public:
    explicit ServiceClient(const BuiltinSettings& builtin);

    // Every later call (of this object and its copies) ends at once when the flag goes up; it must outlive them.
    void watchStop(const std::atomic<bool>& stop) { m_stop = &stop; }

    // Request 1, parsed. Throws FetchError.
    ForumDirectory yqgetadress() const;
    // Request 2, parsed; on any failure the table is empty.
    CookieTable getyqcookie() const;
    // Request 3 from a window; every failure is swallowed (and logged), the caller learns nothing of the outcome.
    void senddata(const QString& collectionServer, const FoundPost& record) const;

    // The SMS relay. Each request throws FetchError; the answers to requests 6 and 7 are not read.
    // Request 4: the number's status string, or nothing when the service has no application for it.
    std::optional<QString> yzsj(const QString& phone) const;
    // Request 5: the application for a number.
    SmsApplicationAnswer zjsj(const QString& phone) const;
    // Request 6: the service's sending for the number on or off.
    void yqsjsend(const QString& phone, bool sending) const;
    // Request 7: one alert text for the number.
    void addsj(const QString& phone, const QString& text) const;

private:
    QString getServicePage(const QString& script) const;
    QString postSmsForm(const QString& scriptAndQuery, const QStringList& fields) const;
    void watchStopOf(PageFetcher& client) const;

    QString m_serviceBase;
    FetchSettings m_fetchSettings;    // follows redirects, the window User-Agent, no connection kept
    FetchSettings m_smsFetchSettings; // no redirects, no User-Agent of ours, a read time-out of 30 s
    QString m_smsClientCode;
    const std::atomic<bool>* m_stop = nullptr;
};

// The database part of getcityadress: a downloaded directory takes the place of the rows of the tables city,
// cityleibie and citybase in one transaction, and the lists, which mirror the tables, are set to it. Throws
// DatabaseError: the tables then keep their old rows and the lists are left as they were.
void storeForumDirectory(StoredForumDirectory tables, const ForumDirectory& directory, ForumDirectory& lists);
// Empties the lists, downloads the directory and stores it. Throws FetchError or DatabaseError.
void getcityadress(const ServiceClient& service, StoredForumDirectory tables, ForumDirectory& lists);
