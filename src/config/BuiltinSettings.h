#pragma once

#include "base/net/PageFetcher.h"
#include "config/Shard.h"

#include <QString>

// Addresses of outside services and other installation values. Each has a built-in default and can be
// overridden by a key of the same name in vestrel.ini in the data directory.
struct BuiltinSettings {
    QString serviceBase;       // service/base
    QString searchEngine;      // search/engine
    QString newsHome;          // news/home
    QString spokespersonHost;  // forum/spokespersonHost
    QString cookieHost;        // forum/cookieHost
    QString forumCookie;       // forum/cookie: a secret, never logged or shown
    QString bannerPage;        // ui/bannerPage
    QString supportPage;       // ui/supportPage
    QString markingHelpPage;   // ui/markingHelpPage: what the red marking of several keywords looks like
    QString uploadHelpPage;    // ui/uploadHelpPage: what sending hits to the collection server is for
    QString smsClientCode;     // sms/clientCode
    QString smsSupportContact; // sms/supportContact
    QString restartCommand;    // restart/command
    QString briefingTemplate;  // briefing/template
    QString databaseUrl;       // database/url: a shared PostgreSQL store's address; empty for zxly.dat. May hold a
                               // password: never logged as it is
    Shard shard;               // search/shard: "K/N", this watcher's share when N watchers split the boards
    int connectTimeoutMs = 0;  // http/connectTimeoutMs
    int uiReadTimeoutMs = 0;   // http/uiReadTimeoutMs
    int maxInFlight = 32;      // http/maxInFlight: the board walk's and the post reading's requests in flight at once
    QString caFile;            // http/caFile: a PEM bundle trusted instead of the system's CAs (relative: to the data
                               // directory); empty for the system's
    QString proxy;             // http/proxy: used instead of the environment's http_proxy and https_proxy. May hold a
                               // password: never logged
    QString cookieFile;        // cookies.txt in the data directory: the user's own sign-in cookies

    static BuiltinSettings defaults(const QString& dataDir);
    static BuiltinSettings load(const QString& dataDir);
    static QString fileName() { return QStringLiteral("vestrel.ini"); }
};

// What every HTTP client of the program starts from: the built-in connect time-out and the transport (CA file, proxy,
// the user's cookie file). The clients below and those of the services are made from it.
FetchSettings baseFetchSettings(const BuiltinSettings& builtin);

// A client of a window: it waits no longer than the built-in connect and read time-outs together, and it keeps
// no connection open between requests.
FetchSettings windowFetchSettings(const BuiltinSettings& builtin);
