#pragma once

#include "base/net/PageFetcher.h"
#include "base/work/HitQueue.h"
#include "base/work/Snapshot.h"
#include "base/work/Worker.h"
#include "config/ConfigFiles.h"
#include "config/MicroblogServices.h"
#include "config/Shard.h"
#include "model/Findings.h"
#include "search/microblog/MicroblogTexts.h"
#include "service/ServiceResponses.h"

#include <memory>
#include <optional>

struct SearchSwitches;

// TListThread: pass after pass it reads every monitored microblog page and records each microblog keyword found
// in the page's visible text, with the short text around it and a link to it, as a microblog hit. A page that is a
// feed (an RSSHub route, say) is read item by item: each item that holds a keyword is a hit linked to the item.
//
// A page is read with the first cookie of the service's table that fits its address; a page without one is
// read with a placeholder cookie, but only once a service's start page has been met without a cookie: until
// then such pages are passed over. A start page met counts whichever watcher's share it is.
class MicroblogScanner final : public Worker {
public:
    struct Sources {
        HitQueue<MicroblogHit>& hits;          // also the hits shown before: a text is recorded once per run
        const Snapshot<Configuration>& config; // its pages and keywords, read once per pass
        const SearchSwitches& switches;
        Shard shard; // the pages this watcher reads
    };

    MicroblogScanner(Sources sources, FetchSettings fetchSettings,
                     MicroblogServices services = MicroblogServices::defaults());
    ~MicroblogScanner() override;

    // The service's cookie table, set once before the thread starts and only read after.
    void setCookieTable(CookieTable table) { m_cookieTable = std::move(table); }

    void runPass() override;
    std::chrono::milliseconds pause() const override { return std::chrono::milliseconds(200); }
    const char* threadName() const override { return "TListThread"; }

private:
    struct PageRead {
        QByteArray body;
        bool signedIn = false;
    };

    // "1" Sina, "2" Tencent, "3" any other service, by a page's address or a feed item's link.
    QString serviceKind(const QString& address) const;
    void scanPage(const SiteRecord& page, const QList<MicroblogKeyword>& keywords);
    void record(const MicroblogText& found, const QString& site, const QString& kind, const QString& charset);
    std::optional<PageRead> readPage(const QString& url);
    void passOver(const QString& url);
    QByteArray fetchWithTableCookie(const QString& url, const QString& cookie);
    QByteArray fetchWithPlaceholder(const QString& url);
    std::optional<QString> tableCookie(const QString& url) const;
    void noteStartPageMet(const QString& url);
    void newFetcher();
    KnownTexts& knownTexts();

    Sources m_sources;
    FetchSettings m_fetchSettings;
    MicroblogServices m_services;
    std::unique_ptr<PageFetcher> m_fetcher;
    CookieTable m_cookieTable;
    bool m_sinaStartPageMet = false;
    bool m_tencentStartPageMet = false;
    std::optional<KnownTexts> m_known; // filled from the hits at the first pass, then kept by this thread
};
