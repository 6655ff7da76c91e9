#pragma once

#include "base/net/PageFetcher.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <atomic>
#include <optional>

// What one preview fetches: a post, and the link prefix of its site that completes relative picture addresses.
struct PreviewRequest {
    QString link;
    QString title;
    QString prefix;
};

// A picture of the post large enough to be shown, with its place among the page's picture addresses.
struct PreviewPicture {
    int index = 0;
    QImage image;
};

// Bounds of one preview run: a crawled page decides how many pictures it names, how large they are and how
// large they claim to be.
struct PictureLimits {
    int maxPictures = 30;                           // addresses fetched from one page, in page order
    qsizetype maxPictureBytes = qsizetype(8) << 20; // each body of the run, the page's too
    qint64 maxPicturePixels = 16'000'000;           // as the file declares it, checked before decoding
    qint64 maxPagePixels = 64'000'000;              // the kept pictures of one page together
    int runBudgetMs = 60000;                        // no picture is requested after this
};

// One run of getpicture: fetches the post page (its bytes taken as GBK), collects its picture addresses, fetches
// each picture and decodes it safely. Every picture skipped for a bound or a fault leaves a log line.
class PictureFetch final {
public:
    // The smallest picture worth showing.
    static constexpr QSize smallestShown{200, 160};

    // The client's transport (CA file, proxy, cookie file) comes from the settings given; its bounds from the limits.
    explicit PictureFetch(PictureLimits limits = {}, FetchSettings client = {});

    // None when the page cannot be read. Otherwise the pictures of at least 200 x 160, from the page's last picture
    // to its first. A raised stop flag ends the run at once.
    std::optional<QList<PreviewPicture>> run(const PreviewRequest& request, const std::atomic<bool>& stop) const;

private:
    QList<PreviewPicture> fetchPictures(PageFetcher& fetcher, const QStringList& addresses,
                                        const std::atomic<bool>& stop, const QDeadlineTimer& deadline) const;
    std::optional<QImage> decodeShowable(const QByteArray& bytes, const QString& address) const;

    PictureLimits m_limits;
    FetchSettings m_client;
};
