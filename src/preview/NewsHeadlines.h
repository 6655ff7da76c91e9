#pragma once

#include "base/net/PageFetcher.h"
#include "base/work/PageWork.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <atomic>
#include <optional>
#include <vector>

struct NewsHeadline {
    QString headline;
    QString link; // absolute
    bool operator==(const NewsHeadline&) const = default;
};

// Reading the headlines of a news service's home page.
namespace NewsHeadlines {

// A headline of this many GBK bytes or fewer is a section name or the like, not news.
constexpr int shortHeadlineBytes = 15;

// The address that relative links are completed with: the home page's scheme and host with "/", so that "/x"
// and "x" give the same link wherever on its site the home page lies.
QString linkRoot(QStringView home);

// The (headline, link) pairs of a decoded page in page order. A link may come more than once; its first pair is
// the one that counts. A raised stop flag ends the reading with none.
std::vector<NewsHeadline> fromText(QStringView page, QStringView home,
                                   const std::atomic<bool>& stop = PageWork::neverStopped);
// The same for the page as it came: UTF-8 when it declares that charset, else GBK.
std::vector<NewsHeadline> fromPage(QByteArrayView page, QStringView home,
                                   const std::atomic<bool>& stop = PageWork::neverStopped);

// Fetches the home page and reads its headlines; nothing, with a log line, when the fetch fails. Runs on any
// thread; while stop is up the transfer ends at once.
std::optional<std::vector<NewsHeadline>> fetch(const QString& home, const FetchSettings& settings,
                                               const std::atomic<bool>& stop);

} // namespace NewsHeadlines
