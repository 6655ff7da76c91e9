#pragma once

#include "config/BuiltinSettings.h"
#include "config/KeywordRule.h"
#include "config/SiteRecord.h"
#include "fakeweb/FakeWeb.h"
#include "model/SearchSwitches.h"
#include "search/content/ContentMatcher.h"
#include "search/title/BoardScanner.h"
#include "support/TestConfiguration.h"

#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// Fixture sites on loopback addresses of their own (127.0.0.first, first + 1, ...), each with numbered boards
// ("/board/N") that list two posts ("/board/N/p/I") whose titles the default title rule finds, and the board scanner
// and content matcher that read them (made by start()).
struct ManySites {
    static constexpr int postsPerBoard = 2;
    // A post page's answer, by its path; called on the site's thread.
    using PostPage = std::function<FakeReply(const QByteArray& path)>;

    std::vector<std::unique_ptr<FakeWeb>> hosts;
    TestConfiguration config;
    SearchSwitches switches;
    BuiltinSettings builtin = BuiltinSettings::defaults({});
    HitQueue<ContentHit> hits;
    std::unique_ptr<BoardScanner> scanner;
    std::unique_ptr<ContentMatcher> matcher;

    // Every page is answered after answerMs.
    ManySites(int first, int hostCount, int boardsPerHost, const QList<KeywordRule>& rules, const PostPage& postPage,
              int answerMs = 0)
    {
        switches.title = 1;
        switches.content = 1;
        QStringList lines;
        for (int host = 0; host < hostCount; ++host) {
            FakeWeb& web = *hosts.emplace_back(FakeWeb::onLoopbackAddress(first + host));
            web.servePrefix("/board/", [&web, postPage, answerMs](const FakeRequest& request) {
                if (answerMs > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(answerMs));
                const QByteArray path = request.path();
                return path.contains("/p/") ? postPage(path) : boardPage(web, path);
            });
            for (int board = 0; board < boardsPerHost; ++board)
                lines.append(
                    formatSiteRecord({QStringLiteral("站%1").arg(host), web.url(QStringLiteral("/board/%1").arg(board)),
                                      web.baseUrl(), QStringLiteral("版块")}));
        }
        config.change([&lines, &rules](Configuration& c) {
            c.rules = rules;
            c.settings.searchEngineSwitch = QStringLiteral("0");
            c.siteLines = lines;
        });
    }

    void start(const FetchSettings& fetch)
    {
        scanner = std::make_unique<BoardScanner>(BoardScanner::Sources{config.snapshot, switches, builtin}, fetch);
        matcher = std::make_unique<ContentMatcher>(
            ContentMatcher::Sources{scanner->candidates(), hits, config.snapshot, switches, builtin}, fetch);
    }

    static FakeReply boardPage(const FakeWeb& web, const QByteArray& path)
    {
        QByteArray page = "<html><head><meta charset=utf-8></head><body><table><tr><th>版块主题</th></tr>\n";
        for (int i = 0; i < postsPerBoard; ++i) {
            const QByteArray link = web.baseUrl().toUtf8() + path + "/p/" + QByteArray::number(i);
            page +=
                "<tr><td><a href=\"" + link + "\">城管执法第" + path + QByteArray::number(i) + "号帖子</a></td></tr>\n";
        }
        return FakeReply::page(page + "</table></body></html>");
    }

    // The sites start counting their gaps again.
    void clearRequests()
    {
        for (const auto& web : hosts)
            web->clearRequests();
    }
    // The least gap between two requests any site saw, and how many sites saw one below the pace.
    std::pair<std::optional<std::chrono::nanoseconds>, int> leastGap(std::chrono::milliseconds pace) const
    {
        std::optional<std::chrono::nanoseconds> least;
        int below = 0;
        for (const auto& web : hosts) {
            const std::optional<std::chrono::nanoseconds> gap = web->leastGap();
            if (!gap)
                continue;
            least = least ? std::min(*least, *gap) : *gap;
            below += *gap < pace ? 1 : 0;
        }
        return {least, below};
    }
};
