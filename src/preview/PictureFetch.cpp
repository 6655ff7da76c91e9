#include "preview/PictureFetch.h"

#include "base/log/LogCategories.h"
#include "base/text/Text.h"
#include "base/work/PageWork.h"
#include "preview/PostPictures.h"

#include <QBuffer>
#include <QImageReader>

namespace {

constexpr int readTimeoutMs = 10000;
constexpr qint64 bytesPerPixel = 4; // what a decoded picture takes

bool isShowable(QSize size)
{
    return size.width() >= PictureFetch::smallestShown.width() && size.height() >= PictureFetch::smallestShown.height();
}

qint64 pixels(QSize size)
{
    return qint64(size.width()) * size.height();
}

// Walks the JPEG's markers to its end-of-image marker. A decoder given a cut file fills in what is missing with grey
// instead of failing, so a cut picture would otherwise be shown.
bool jpegIsComplete(QByteArrayView bytes)
{
    const auto byteAt = [&bytes](qsizetype at) { return static_cast<uchar>(bytes[at]); };
    qsizetype at = 2; // after the start-of-image marker
    while (at + 1 < bytes.size()) {
        if (byteAt(at) != 0xFF) {
            ++at; // picture data
            continue;
        }
        const uchar marker = byteAt(at + 1);
        if (marker == 0xD9)
            return true;
        const bool standsAlone = marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
        if (marker == 0xFF) {
            ++at; // fill byte
        } else if (standsAlone) {
            at += 2;
        } else {
            if (at + 3 >= bytes.size())
                return false;
            at += 2 + ((byteAt(at + 2) << 8) | byteAt(at + 3)); // a segment, skipped by its length
        }
    }
    return false;
}

// The client of a run: the installation's transport, the workers' User-Agent, redirects followed, a 10 s read
// time-out, cookies kept.
FetchSettings fetchSettings(const PictureLimits& limits, FetchSettings settings)
{
    settings.userAgent = FetchSettings::workerUserAgent();
    settings.readTimeoutMs = readTimeoutMs;
    settings.maxBodyBytes = limits.maxPictureBytes;
    settings.maxInflatedBytes = limits.maxPictureBytes;
    return settings;
}

} // namespace

PictureFetch::PictureFetch(PictureLimits limits, FetchSettings client)
    : m_limits(limits)
    , m_client(std::move(client))
{}

std::optional<QList<PreviewPicture>> PictureFetch::run(const PreviewRequest& request,
                                                       const std::atomic<bool>& stop) const
{
    const QDeadlineTimer deadline(m_limits.runBudgetMs);
    std::optional<QList<PreviewPicture>> pictures;
    PageWork::survive(request.link, [&] {
        try {
            PageFetcher fetcher(fetchSettings(m_limits, m_client));
            fetcher.watchStop(stop);
            const QString page = Text::fromGbk(fetcher.fetch(Text::trimBlanks(request.link)));
            pictures = fetchPictures(fetcher, PostPictures::addresses(page, request.title, request.prefix, stop), stop,
                                     deadline);
        } catch (const FetchError&) {
            // the fetcher has logged the link and the reason
        }
    });
    return pictures;
}

QList<PreviewPicture> PictureFetch::fetchPictures(PageFetcher& fetcher, const QStringList& addresses,
                                                  const std::atomic<bool>& stop, const QDeadlineTimer& deadline) const
{
    const qsizetype fetched = std::min<qsizetype>(addresses.size(), m_limits.maxPictures);
    if (fetched < addresses.size())
        qCWarning(lcFetch) << "preview: the page names" << addresses.size() << "pictures; only the first" << fetched
                           << "are fetched";
    QList<PreviewPicture> shown;
    qint64 keptPixels = 0;
    for (qsizetype index = 0; index < fetched && !stop; ++index) {
        const QString& address = addresses[index];
        if (deadline.hasExpired()) {
            qCWarning(lcFetch) << "preview: out of time," << fetched - index << "pictures not fetched";
            break;
        }
        QByteArray bytes;
        try {
            bytes = fetcher.fetchBody(address);
        } catch (const FetchError&) {
            continue; // logged by the fetcher
        }
        std::optional<QImage> image = decodeShowable(bytes, address);
        if (!image)
            continue;
        if (keptPixels + pixels(image->size()) > m_limits.maxPagePixels) {
            qCWarning(lcFetch) << "preview: skipped" << address << "- the page's pictures exceed"
                               << m_limits.maxPagePixels << "pixels together";
            continue;
        }
        keptPixels += pixels(image->size());
        shown.prepend({static_cast<int>(index), std::move(*image)});
    }
    return shown;
}

// The picture when it decodes and is large enough to show; small pictures go without a word, faulty ones with one.
std::optional<QImage> PictureFetch::decodeShowable(const QByteArray& bytes, const QString& address) const
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const auto allocationLimitMb = static_cast<int>((m_limits.maxPicturePixels * bytesPerPixel + (1 << 20) - 1) >> 20);
    reader.setAllocationLimit(allocationLimitMb);
    // Checked before decoding: a few kilobytes may declare a picture that fills the memory.
    const QSize declared = reader.size();
    if (declared.isValid() && !isShowable(declared))
        return std::nullopt;
    if (declared.isValid() && pixels(declared) > m_limits.maxPicturePixels) {
        qCWarning(lcFetch) << "preview: skipped" << address << "- it declares" << declared.width() << "x"
                           << declared.height() << "pixels";
        return std::nullopt;
    }
    if (reader.format() == "jpeg" && !jpegIsComplete(bytes)) {
        qCWarning(lcFetch) << "preview: skipped" << address << "- the JPEG is cut short";
        return std::nullopt;
    }
    QImage image;
    if (!reader.read(&image)) {
        qCWarning(lcFetch) << "preview: skipped" << address << "-" << reader.errorString();
        return std::nullopt;
    }
    if (!isShowable(image.size()))
        return std::nullopt;
    return image;
}
