#pragma once

#include "base/net/PageFetcher.h"
#include "model/UploadQueue.h"
#include "service/ServiceResponses.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ResultsDatabase;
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

// The main window's client of the maker's service (service/base from the built-in settings) and of the
// collection server. Every call blocks the UI thread, within the built-in time-outs.
class ServiceClient final {
public:
    explicit ServiceClient(const BuiltinSettings& builtin);

    // Request 1, parsed. Throws FetchError.
    ForumDirectory yqgetadress();
    // Request 2, parsed; on any failure the table is empty.
    CookieTable getyqcookie();
    // Request 3 from a window; every failure is swallowed, the caller learns nothing of the outcome.
    void senddata(const QString& collectionServer, const FoundPost& record);

private:
    QString getServicePage(const QString& script);

    QString m_serviceBase;
    PageFetcher m_client; // follows redirects, the window User-Agent, no connection kept
};

// Downloads the directory, puts it in place of the rows of the tables city, cityleibie and citybase in one
// transaction, and sets the lists, which mirror the tables, to it. Throws FetchError or DatabaseError: the tables
// then keep their old rows and the lists are empty.
void getcityadress(ServiceClient& service, ResultsDatabase& database, ForumDirectory& lists);
