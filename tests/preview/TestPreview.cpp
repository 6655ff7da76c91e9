/*
 * Tests the preview of a post's pictures at three levels. PostPictures::addresses collects picture
 * addresses found after the body tag and the post title. PictureFetch fetches those pictures,
 * keeps the large ones within PictureLimits and lists them from last to first. ImagePreview drives
 * the status text, the slideshow, stepping between pictures and saving. Every test shares one
 * FakeWeb; init clears its request log so that request counts only see the current test.
 * serveThreePictures and fetchPost set up and fetch the common post.
 */
#include "base/net/PageFetcher.h"
#include "fakeweb/FakeWeb.h"
#include "preview/ImagePreview.h"
#include "preview/PictureFetch.h"
#include "preview/PostPictures.h"
#include "support/PicturePosts.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QImageReader>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <future>

using namespace Qt::StringLiterals;
using namespace PicturePosts;

// Lets PictureLimits be used as a QTest data column in boundsLimitWhatAPageBrings_data.
Q_DECLARE_METATYPE(PictureLimits)

namespace {
const QString postTitle = u"老街改造后变漂亮了，晒几张图"_s;
// Given to every synchronous fetch as the stop flag; it is never raised.
const std::atomic<bool> neverStopped{false};

// One colour over 20000 x 20000 pixels: some tens of kilobytes that would decode to 50 MB.
QByteArray pictureBomb()
{
    // One bit per pixel, all zero, so the PNG compresses to little while its declared size is 400
    // million pixels.
    QImage huge(20000, 20000, QImage::Format_Mono);
    huge.fill(0);
    return encoded(huge, "PNG");
}

QByteArray firstHalf(const QByteArray& bytes)
{
    // Keeps the first half of the bytes, so the picture data stops partway through.
    return bytes.first(bytes.size() / 2);
}

QList<int> indicesOf(const QList<PreviewPicture>& pictures)
{
    // Each index is the picture's position in the page's address list, so the result shows which
    // addresses survived and in what order.
    QList<int> indices;
    for (const PreviewPicture& picture : pictures)
        indices.append(picture.index);
    return indices;
}

QList<QSize> sizesOf(const QList<PreviewPicture>& pictures)
{
    QList<QSize> sizes;
    for (const PreviewPicture& picture : pictures)
        sizes.append(picture.image.size());
    return sizes;
}

// Starts from default limits and lets the lambda change one field, so each data row differs from
// the defaults in a single bound.
template <typename Change> PictureLimits limitsWith(Change change)
{
    PictureLimits limits;
    change(limits);
    return limits;
}
} // namespace

class TestPreview final : public QObject {
    Q_OBJECT

private slots:
    // Called once, before any test fetches a page.
    void initTestCase() { PageFetcher::globalInit(); }
    // Clears only the recorded requests before each test, so counts such as requestsTo reflect
    // this test alone.
    void init() { m_web.clearRequests(); }

    void collectsAddresses_data();
    void collectsAddresses();
    void raisedStopFlagCollectsNothing();
    void keepsPicturesOfAtLeast200By160_data();
    void keepsPicturesOfAtLeast200By160();
    void listsPicturesFromLastToFirst();
    void skipsFaultyPicturesWithoutACrash_data();
    void skipsFaultyPicturesWithoutACrash();
    void utf8PageYieldsNoPictures();
    void failedPageYieldsNone();
    void boundsLimitWhatAPageBrings_data();
    void boundsLimitWhatAPageBrings();
    void fetchesAsAWorkerAndKeepsCookies();

    void startShowsTheSearch();
    void newStartClearsThePreviousPreview();
    void startsNothingWhileAFetchRuns();
    void startsNothingWhileOffUntilResumed();
    void startsNothingForAnEmptyTitle();
    void previousPrefixCompletesWhenNoneIsGiven();
    void failedPageShowsTheFailure();
    void pageWithoutLargePicturesSaysSo();
    void slideshowShowsEachPictureThenActivatesTheControls();
    void steppingMovesBetweenThePictures();
    void saveAppendsJpgOnlyWhenMissing_data();
    void saveAppendsJpgOnlyWhenMissing();
    void cancelledSaveWritesNothing();

private:
    // Runs the fetch on the calling thread with the server's base URL as prefix; it returns
    // nullopt when the page itself fails and an empty list when no picture qualifies.
    std::optional<QList<PreviewPicture>> fetchPost(PictureLimits limits = {}) const
    {
        return PictureFetch(limits).run({m_web.url(u"/post"), postTitle, m_web.baseUrl()}, neverStopped);
    }
    // Three pictures that qualify, each of its own size, and one too small between them.
    void serveThreePictures()
    {
        // Four addresses in three forms (slash-leading, relative without a slash and absolute);
        // index 1 is 120 x 90, below the 200 x 160 minimum, so the fetch keeps 3, 2 and 0.
        m_web.serve("/post", gbkPost(postTitle,
                                     {u"/pic/a.png"_s, u"pic/small.png"_s, u"/pic/b.jpg"_s, m_web.url(u"/pic/c.png")}));
        m_web.serve("/pic/a.png", pngReply({300, 200}));
        m_web.serve("/pic/small.png", pngReply({120, 90}));
        m_web.serve("/pic/b.jpg", jpegReply({320, 240}));
        m_web.serve("/pic/c.png", pngReply({400, 300}));
    }
    bool startPost(ImagePreview& preview) const
    {
        // Returns whether a fetch was started; callers check false when start is refused.
        return preview.start(m_web.url(u"/post"), postTitle, m_web.baseUrl());
    }
    // The three pictures fetched and shown one by one; afterwards the step labels and buttons are active.
    void runSlideshowToTheEnd(ImagePreview& preview)
    {
        serveThreePictures();
        QVERIFY(startPost(preview));
        QTRY_VERIFY(!preview.isFetchRunning());
        // Three ticks show the three pictures and the fourth ends the slideshow, stops the timer
        // and enables the controls.
        for (int tick = 0; tick < 4; ++tick)
            preview.showNextSlide();
        QVERIFY(preview.areButtonsEnabled());
    }

    // Shared by all tests; routes served by one test may still answer in the next, since init
    // clears only the request log.
    FakeWeb m_web;
};

void TestPreview::collectsAddresses_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("addresses");
    const QString title = u"标题"_s;
    const QString a = u"http://bbs.a.cn/pic/a.png"_s;
    // Only img tags after both the body tag and the title text count; a title inside the head
    // counts, but pictures are taken only from the body onward.
    QTest::newRow("before the body tag: not collected")
        << u"<html><head><img src=\"head.png\"></head><body><p>标题</p><img src=\"pic/a.png\"></body>"_s << title
        << QStringList{a};
    QTest::newRow("before the title: not collected")
        << u"<body><img src=\"logo.png\"><h1>标题</h1><img src=\"pic/a.png\">"_s << title << QStringList{a};
    QTest::newRow("title in the head: pictures from the body on")
        << u"<title>标题</title><img src=\"x.png\"><body><img src=\"pic/a.png\">"_s << title << QStringList{a};
    QTest::newRow("relative, with and without a slash, alike")
        << u"<body>标题<img src=\"pic/a.png\"><img src=\"/pic/a.png\">"_s << title << QStringList{a, a};
    QTest::newRow("http:// kept") << u"<body>标题<img src=\"http://img.b.cn/1.jpg\">"_s << title
                                  << QStringList{u"http://img.b.cn/1.jpg"_s};
    QTest::newRow("https:// kept") << u"<body>标题<img src=\"https://img.b.cn/1.jpg\">"_s << title
                                   << QStringList{u"https://img.b.cn/1.jpg"_s};
    QTest::newRow("capital spellings") << u"<BODY>标题<IMG src=\"pic/a.png\">"_s << title << QStringList{a};
    // Only a double-quoted src is read, and only the first one in each tag, so the single-quoted
    // x.png and pic/b.png are skipped.
    QTest::newRow("first src with a double quote, one per tag")
        << u"<body>标题<img src='x.png' src=\"pic/a.png\" src=\"pic/b.png\">"_s << title << QStringList{a};
    QTest::newRow("tags without an address")
        << u"<body>标题<img alt=\"图\"><img src=\"\"><img src=\"pic/a.png\">"_s << title << QStringList{a};
    // A tag that never closes at the end of the page is dropped.
    QTest::newRow("an unclosed tag at the end")
        << u"<body>标题<img src=\"pic/a.png\"><img src=\"b.png\""_s << title << QStringList{a};
    QTest::newRow("page order") << u"<body>标题<img src=\"1.png\"><img src=\"2.png\">"_s << title
                                << QStringList{u"http://bbs.a.cn/1.png"_s, u"http://bbs.a.cn/2.png"_s};
    // The title is trimmed before it is searched for, so surrounding space and tab do not block
    // the match.
    QTest::newRow("title trimmed") << u"<body>标题<img src=\"pic/a.png\">"_s << u" 标题\t"_s << QStringList{a};
    QTest::newRow("no title on the page") << u"<body>别的<img src=\"pic/a.png\">"_s << title << QStringList{};
    // Without a body tag nothing is collected, even though the title and a picture are present.
    QTest::newRow("no body tag") << u"标题<img src=\"pic/a.png\">"_s << title << QStringList{};
    // The spelling the page lacks is looked for once, not once for every picture.
    QTest::newRow("a hundred thousand pictures, one spelling")
        << u"<body>标题"_s + u"<img src=\"pic/a.png\">"_s.repeated(100000) << title << QStringList(100000, a);
}

void TestPreview::collectsAddresses()
{
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(QStringList, addresses);
    QCOMPARE(PostPictures::addresses(page, title, u"http://bbs.a.cn"), addresses);
}

void TestPreview::raisedStopFlagCollectsNothing()
{
    const QString page = u"<body>标题<img src=\"pic/a.png\">"_s;
    // The same page yields one address with no stop flag, and none once the flag is already raised
    // before the call.
    QCOMPARE(PostPictures::addresses(page, u"标题"_s, u"http://bbs.a.cn").size(), 1);
    const std::atomic<bool> stop{true};
    QCOMPARE(PostPictures::addresses(page, u"标题"_s, u"http://bbs.a.cn", stop), QStringList());
}

void TestPreview::keepsPicturesOfAtLeast200By160_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("kept");
    // Both width at least 200 and height at least 160 are needed: 199 x 300 fails on width and 300
    // x 159 on height.
    QTest::newRow("200 x 160") << QSize(200, 160) << true;
    QTest::newRow("199 x 300") << QSize(199, 300) << false;
    QTest::newRow("300 x 159") << QSize(300, 159) << false;
    QTest::newRow("1024 x 768") << QSize(1024, 768) << true;
}

void TestPreview::keepsPicturesOfAtLeast200By160()
{
    QFETCH(QSize, size);
    QFETCH(bool, kept);
    m_web.serve("/post", gbkPost(postTitle, {u"pic/1.png"_s}));
    m_web.serve("/pic/1.png", pngReply(size));
    const std::optional<QList<PreviewPicture>> pictures = fetchPost();
    QVERIFY(pictures);
    QCOMPARE(sizesOf(*pictures), kept ? QList<QSize>{size} : QList<QSize>{});
}

void TestPreview::listsPicturesFromLastToFirst()
{
    serveThreePictures();
    const std::optional<QList<PreviewPicture>> pictures = fetchPost();
    QVERIFY(pictures);
    // Qualifying pictures come back from last to first in page order, with the small index 1 left
    // out.
    QCOMPARE(indicesOf(*pictures), (QList<int>{3, 2, 0}));
    QCOMPARE(sizesOf(*pictures), (QList<QSize>{{400, 300}, {320, 240}, {300, 200}}));
}

void TestPreview::skipsFaultyPicturesWithoutACrash_data()
{
    QTest::addColumn<FakeReply>("faulty");
    // Each faulty reply sits at index 0 ahead of a good picture at index 1; only index 1 is kept,
    // and the faulty address is requested exactly once, with no retry.
    QTest::newRow("20000 x 20000 PNG") << FakeReply::page(pictureBomb(), "image/png");
    QTest::newRow("truncated JPEG") << FakeReply::page(firstHalf(encoded(picture({400, 300}), "JPEG")), "image/jpeg");
    QTest::newRow("truncated PNG") << FakeReply::page(firstHalf(encoded(picture({400, 300}), "PNG")), "image/png");
    QTest::newRow("no picture at all") << FakeReply::page("<html>moved</html>");
    QTest::newRow("missing") << FakeReply::error(404);
}

void TestPreview::skipsFaultyPicturesWithoutACrash()
{
    QFETCH(FakeReply, faulty);
    m_web.serve("/post", gbkPost(postTitle, {u"pic/faulty"_s, u"pic/good.png"_s}));
    m_web.serve("/pic/faulty", faulty);
    m_web.serve("/pic/good.png", pngReply({300, 200}));
    const std::optional<QList<PreviewPicture>> pictures = fetchPost();
    QVERIFY(pictures);
    QCOMPARE(indicesOf(*pictures), QList<int>{1});
    QCOMPARE(m_web.requestsTo("/pic/faulty").size(), 1);
}

void TestPreview::utf8PageYieldsNoPictures()
{
    // The same post sent as UTF-8 yields an empty list, and the picture is never requested.
    m_web.serve("/post", FakeReply::page(postHtml(postTitle, {u"pic/a.png"_s}).toUtf8(), "text/html; charset=utf-8"));
    m_web.serve("/pic/a.png", pngReply({300, 200}));
    const std::optional<QList<PreviewPicture>> pictures = fetchPost();
    QVERIFY(pictures);
    QVERIFY(pictures->isEmpty());
    QVERIFY(m_web.requestsTo("/pic/a.png").isEmpty());
}

void TestPreview::failedPageYieldsNone()
{
    m_web.serve("/post", FakeReply::error(404));
    // A failed page gives nullopt, which differs from an empty list of pictures.
    QVERIFY(!fetchPost());
}

void TestPreview::boundsLimitWhatAPageBrings_data()
{
    QTest::addColumn<PictureLimits>("limits");
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<int>("fetched");
    // Pictures 0 and 2 are 300 x 200, picture 1 is 600 x 400.
    const qsizetype smallBytes = encoded(picture({300, 200}), "PNG").size();
    QTest::newRow("within every bound") << PictureLimits{} << QList<int>{2, 1, 0} << 3;
    // With two pictures a page, only the first two in page order are fetched, so two requests go
    // out and 2 is never asked for.
    QTest::newRow("two pictures a page") << limitsWith([](PictureLimits& l) { l.maxPictures = 2; }) << QList<int>{1, 0}
                                         << 2;
    QTest::newRow("bytes of a picture") << limitsWith([smallBytes](PictureLimits& l) {
        l.maxPictureBytes = smallBytes;
    }) << QList<int>{2, 0} << 3;
    // 300 x 200 is 60,000 pixels, within 200,000, while 600 x 400 is 240,000 and is dropped after
    // the fetch.
    QTest::newRow("declared pixels of a picture")
        << limitsWith([](PictureLimits& l) { l.maxPicturePixels = 200'000; }) << QList<int>{2, 0} << 3;
    // 0 and 1 together make 300,000 pixels; adding 2 would make 360,000, one over the 359,999
    // limit, so 2 is dropped although all three are fetched.
    QTest::newRow("pixels of the page's pictures together")
        << limitsWith([](PictureLimits& l) { l.maxPagePixels = 60'000 + 240'000 + 59'999; }) << QList<int>{1, 0} << 3;
    // A run budget of 0 ms leaves no time for any picture request.
    QTest::newRow("time of the run spent")
        << limitsWith([](PictureLimits& l) { l.runBudgetMs = 0; }) << QList<int>{} << 0;
}

void TestPreview::boundsLimitWhatAPageBrings()
{
    QFETCH(PictureLimits, limits);
    QFETCH(QList<int>, kept);
    QFETCH(int, fetched);
    m_web.serve("/post", gbkPost(postTitle, {u"pic/0.png"_s, u"pic/1.png"_s, u"pic/2.png"_s}));
    m_web.serve("/pic/0.png", pngReply({300, 200}));
    m_web.serve("/pic/1.png", pngReply({600, 400}));
    m_web.serve("/pic/2.png", pngReply({300, 200}));
    const std::optional<QList<PreviewPicture>> pictures = fetchPost(limits);
    QVERIFY(pictures);
    QCOMPARE(indicesOf(*pictures), kept);
    // One request is for the post page, so it is subtracted to count only picture requests.
    QCOMPARE(m_web.requests().size() - 1, qsizetype(fetched));
}

void TestPreview::fetchesAsAWorkerAndKeepsCookies()
{
    // The cookie set by the page's reply must come back on the picture request, and both requests
    // carry the worker user agent.
    m_web.serve("/post", gbkPost(postTitle, {u"pic/a.png"_s}).withHeader("Set-Cookie", "sid=42; Path=/"));
    m_web.serve("/pic/a.png", pngReply({300, 200}));
    QVERIFY(fetchPost());
    const QList<FakeRequest> requests = m_web.requests();
    QCOMPARE(requests.size(), 2);
    for (const FakeRequest& request : requests)
        QCOMPARE(request.header("User-Agent"), FetchSettings::workerUserAgent());
    QCOMPARE(requests[1].header("Cookie"), "sid=42"_ba);
}

void TestPreview::startShowsTheSearch()
{
    ScriptedDialogs dialogs;
    ImagePreview preview(dialogs);
    // started is emitted inside start, before the background fetch ends; QTRY then polls until the
    // fetch is done.
    QSignalSpy started(&preview, &ImagePreview::started);
    serveThreePictures();
    QVERIFY(startPost(preview));
    QCOMPARE(started.size(), 1);
    QVERIFY(preview.isFetchRunning());
    QCOMPARE(preview.caption(), postTitle);
    QCOMPARE(preview.statusText(), u"正在搜索图片......"_s);
    QTRY_VERIFY(!preview.isFetchRunning());
    QCOMPARE(preview.statusText(), QString());
    // After the fetch the status text is cleared, the qualifying pictures are listed last to
    // first, and the 1000 ms slideshow timer is running.
    QCOMPARE(preview.qualifyingIndices(), (QList<int>{3, 2, 0}));
    QVERIFY(preview.slideshowTimer().isActive());
    QCOMPARE(preview.slideshowTimer().objectName(), u"Timer1"_s);
    QCOMPARE(preview.slideshowTimer().interval(), 1000);
}

void TestPreview::newStartClearsThePreviousPreview()
{
    ScriptedDialogs dialogs;
    ImagePreview preview(dialogs);
    runSlideshowToTheEnd(preview);
    m_web.serve("/other", gbkPost(u"另一个帖子"_s, {}));
    // A new start after a finished slideshow resets caption, picture, positions, controls and
    // timer at once, before its own fetch ends.
    QVERIFY(preview.start(m_web.url(u"/other"), u"另一个帖子"_s, m_web.baseUrl()));
    QCOMPARE(preview.caption(), u"另一个帖子"_s);
    QCOMPARE(preview.statusText(), u"正在搜索图片......"_s);
    QVERIFY(preview.picture().isNull());
    QVERIFY(preview.qualifyingIndices().isEmpty());
    QCOMPARE(preview.currentPosition(), 0);
    QVERIFY(!preview.isPreviousActive());
    QVERIFY(!preview.isNextActive());
    QVERIFY(!preview.areButtonsEnabled());
    QVERIFY(!preview.slideshowTimer().isActive());
    QTRY_VERIFY(!preview.isFetchRunning());
}

void TestPreview::startsNothingWhileAFetchRuns()
{
    ScriptedDialogs dialogs;
    ImagePreview preview(dialogs);
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    // The handler blocks on the shared future, keeping the first fetch running until release is
    // set.
    m_web.serve("/held", [released](const FakeRequest&) {
        released.wait();
        return gbkPost(postTitle, {});
    });
    // Declared after the preview, so a failing check releases the server before the preview waits for its fetch.
    auto releaseAtEnd = qScopeGuard([&release] { release.set_value(); });
    serveThreePictures();

    QVERIFY(preview.start(m_web.url(u"/held"), postTitle, m_web.baseUrl()));
    QTRY_COMPARE(m_web.requestsTo("/held").size(), 1);
    QSignalSpy started(&preview, &ImagePreview::started);
    // A second start during the running fetch is refused: no started signal, unchanged caption,
    // and /post is never requested.
    QVERIFY(!preview.start(m_web.url(u"/post"), u"另一个帖子"_s, m_web.baseUrl()));
    QCOMPARE(started.size(), 0);
    QCOMPARE(preview.caption(), postTitle);

    release.set_value();
    // Dismissed because the promise already has its value; setting it a second time would throw
    // std::future_error.
    releaseAtEnd.dismiss();
    QTRY_VERIFY(!preview.isFetchRunning());
    QVERIFY(m_web.requestsTo("/post").isEmpty());
    QVERIFY(startPost(preview));
}

void TestPreview::startsNothingWhileOffUntilResumed()
{
    ScriptedDialogs dialogs;
    ImagePreview preview(dialogs);
    QSignalSpy switched(&preview, &ImagePreview::offChanged);
    serveThreePictures();
    // While off, start is refused and no request goes out; resume clears the flag, and offChanged
    // reports true and then false.
    preview.setOff(true);
    QVERIFY(preview.isOff());
    QVERIFY(!startPost(preview));
    QVERIFY(m_web.requests().isEmpty());
    preview.resume();
    QVERIFY(!preview.isOff());
    QCOMPARE(switched.size(), 2);
    QCOMPARE(switched[0][0].toBool(), true);
    QCOMPARE(switched[1][0].toBool(), false);
    QVERIFY(startPost(preview));
    QTRY_VERIFY(!preview.isFetchRunning());
}

void TestPreview::startsNothingForAnEmptyTitle()
{
    ScriptedDialogs dialogs;
    ImagePreview preview(dialogs);
    // A title of only whitespace is refused before any fetch.
    QVERIFY(!preview.start(m_web.url(u"/post"), u" \t"_s, m_web.baseUrl()));
    QVERIFY(!preview.isFetchRunning());
    QVERIFY(m_web.requests().isEmpty());
}

void TestPreview::previousPrefixCompletesWhenNoneIsGiven()
{
    ScriptedDialogs dialogs;
    ImagePreview preview(dialogs);
    m_web.serve("/post", gbkPost(postTitle, {u"/pic/a.png"_s}));
    m_web.serve("/pic/a.png", pngReply({300, 200}));
    // Before the first prefix, the address stays relative and cannot be fetched.
    QVERIFY(preview.start(m_web.url(u"/post"), postTitle, std::nullopt));
    QTRY_VERIFY(!preview.isFetchRunning());
    QCOMPARE(preview.qualifyingIndices(), QList<int>{});
    QVERIFY(preview.start(m_web.url(u"/post"), postTitle, m_web.baseUrl()));
    QTRY_VERIFY(!preview.isFetchRunning());
    QCOMPARE(preview.qualifyingIndices(), QList<int>{0});
    // With no prefix given, the one from the previous start is used, so the picture is fetched
    // again and /pic/a.png counts two requests.
    QVERIFY(preview.start(m_web.url(u"/post"), postTitle, std::nullopt));
    QTRY_VERIFY(!preview.isFetchRunning());
    QCOMPARE(preview.qualifyingIndices(), QList<int>{0});
    QCOMPARE(m_web.requestsTo("/pic/a.png").size(), 2);
}

void TestPreview::failedPageShowsTheFailure()
{
    ScriptedDialogs dialogs;
    ImagePreview preview(dialogs);
    m_web.serve("/post", FakeReply::error(500));
    QVERIFY(startPost(preview));
    QTRY_VERIFY(!preview.isFetchRunning());
    // A failing page leaves the failure text, no running slideshow and disabled controls.
    QCOMPARE(preview.statusText(), u"读取图片失败......"_s);
    QVERIFY(!preview.slideshowTimer().isActive());
    QVERIFY(!preview.isPreviousActive());
    QVERIFY(!preview.isNextActive());
    QVERIFY(!preview.areButtonsEnabled());
}

void TestPreview::pageWithoutLargePicturesSaysSo()
{
    ScriptedDialogs dialogs;
    ImagePreview preview(dialogs);
    m_web.serve("/post", gbkPost(postTitle, {u"pic/small.png"_s}));
    // 199 wide, one under the minimum width, so the page has no qualifying picture.
    m_web.serve("/pic/small.png", pngReply({199, 300}));
    QVERIFY(startPost(preview));
    QTRY_VERIFY(!preview.isFetchRunning());
    QCOMPARE(preview.statusText(), u"本页无符合要求的图片"_s);
    QVERIFY(!preview.slideshowTimer().isActive());
    QVERIFY(!preview.areButtonsEnabled());
}

void TestPreview::slideshowShowsEachPictureThenActivatesTheControls()
{
    ScriptedDialogs dialogs;
    ImagePreview preview(dialogs);
    serveThreePictures();
    QVERIFY(startPost(preview));
    QTRY_VERIFY(!preview.isFetchRunning());
    QSignalSpy changed(&preview, &ImagePreview::changed);
    // Each of the first three ticks shows the next picture, largest index first, with the timer
    // still running and the controls still inactive.
    for (const QSize size : {QSize(400, 300), QSize(320, 240), QSize(300, 200)}) {
        preview.showNextSlide();
        QCOMPARE(preview.picture().size(), size);
        QVERIFY(preview.slideshowTimer().isActive());
        QVERIFY(!preview.isPreviousActive());
        QVERIFY(!preview.isNextActive());
        QVERIFY(!preview.areButtonsEnabled());
    }
    // The fourth tick stops the timer and stays on position 2, the page's first picture; changed
    // has fired once for each of the four ticks.
    preview.showNextSlide();
    QVERIFY(!preview.slideshowTimer().isActive());
    QCOMPARE(preview.currentPosition(), 2);
    QCOMPARE(preview.picture().size(), QSize(300, 200));
    QVERIFY(preview.isPreviousActive());
    QVERIFY(preview.isNextActive());
    QVERIFY(preview.areButtonsEnabled());
    QCOMPARE(changed.size(), 4);
}

void TestPreview::steppingMovesBetweenThePictures()
{
    ScriptedDialogs dialogs;
    ImagePreview preview(dialogs);
    runSlideshowToTheEnd(preview);
    // The slideshow ends on the page's first qualifying picture: "下一张>" has nowhere to go and turns grey.
    preview.stepNext();
    QCOMPARE(preview.currentPosition(), 2);
    QVERIFY(!preview.isNextActive());
    preview.stepPrevious();
    QCOMPARE(preview.currentPosition(), 1);
    QCOMPARE(preview.picture().size(), QSize(320, 240));
    QVERIFY(preview.isNextActive());
    preview.stepPrevious();
    QCOMPARE(preview.currentPosition(), 0);
    QCOMPARE(preview.picture().size(), QSize(400, 300));
    preview.stepPrevious();
    QCOMPARE(preview.currentPosition(), 0);
    QVERIFY(!preview.isPreviousActive());
    preview.stepNext();
    QCOMPARE(preview.currentPosition(), 1);
    QCOMPARE(preview.picture().size(), QSize(320, 240));
    QVERIFY(preview.isPreviousActive());
}

void TestPreview::saveAppendsJpgOnlyWhenMissing_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    // The .jpg check ignores case, so picture.JPG is kept as is; .jpeg is not treated as a match
    // and gets .jpg appended.
    QTest::newRow("no suffix") << u"picture"_s << u"picture.jpg"_s;
    QTest::newRow(".jpg") << u"picture.jpg"_s << u"picture.jpg"_s;
    QTest::newRow(".JPG") << u"picture.JPG"_s << u"picture.JPG"_s;
    QTest::newRow(".jpeg") << u"picture.jpeg"_s << u"picture.jpeg.jpg"_s;
}

void TestPreview::saveAppendsJpgOnlyWhenMissing()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    ImagePreview preview(dialogs);
    runSlideshowToTheEnd(preview);
    // The scripted answer for the save dialog, which then proposes the post title with a *.jpg
    // filter.
    dialogs.fileNames = {dir.filePath(chosen)};
    preview.save();

    QCOMPARE(dialogs.choices.size(), 1);
    QCOMPARE(dialogs.choices[0].proposedName, postTitle);
    QCOMPARE(dialogs.choices[0].filter, u"*.jpg"_s);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{saved});
    // The saved file is JPEG data of the picture at the current position, the 300 x 200 one where
    // the slideshow ended.
    QImageReader reader(dir.filePath(saved));
    QCOMPARE(reader.format(), "jpeg"_ba);
    QCOMPARE(reader.size(), QSize(300, 200));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].caption, u"提示"_s);
    QCOMPARE(dialogs.shown[0].text, u"图片已保存。"_s);
    QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Information);
}

void TestPreview::cancelledSaveWritesNothing()
{
    ScriptedDialogs dialogs;
    ImagePreview preview(dialogs);
    runSlideshowToTheEnd(preview);
    // With no file name scripted, the file dialog is asked once, and no confirmation message
    // follows.
    preview.save();
    QCOMPARE(dialogs.choices.size(), 1);
    QVERIFY(dialogs.shown.isEmpty());
}

// Runs the tests without creating a QApplication, since these tests show no widgets.
QTEST_GUILESS_MAIN(TestPreview)
#include "TestPreview.moc"
