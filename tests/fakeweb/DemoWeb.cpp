// A demo web of forum boards on 127.0.0.1 for trying the program without the outside world: three boards
// (GBK, GBK gzipped, UTF-8) where a new post appears every few seconds, two microblog halls (UTF-8, GBK) where
// each new post is also told, a search page, a news home page and the service endpoints, whose cookie table
// signs the halls in. Prints "PORT <n>" as its first line; with --write-sites and --write-microblog-pages it
// first writes the site lists.
// Two of three posts show pictures below their text, for the image preview.

#include "config/ConfigFiles.h"
#include "config/SiteRecord.h"
#include "fakeweb/FakeWeb.h"
#include "fakeweb/ForumPages.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using ForumPages::htmlHead;
using ForumPages::htmlReply;
using ForumPages::printLine;

namespace {

struct Board {
    QByteArray slug;
    QString title;
    bool utf8 = false;
    bool gzip = false;

    QByteArray listPath() const { return "/bbs/" + slug + "/list.html"; }
    QString siteName() const { return u"演示论坛-"_s + title; }
};

struct MicroblogHall {
    QByteArray path;
    QString name;
    bool utf8 = false;
    QString lead; // before each told title, so the two halls never tell the same text
};

const QList<MicroblogHall>& microblogHalls()
{
    static const QList<MicroblogHall> all = {
        {"/mb/sina/hall", u"演示微博大厅"_s, true, u"听说"_s},
        {"/mb/qq/hall", u"演示微博广场"_s, false, u"转发："_s},
    };
    return all;
}

struct Post {
    int id = 0;
    qsizetype board = 0;
    QString title;
    QString author;
    QStringList paragraphs;
    QStringList pictures; // paths of the pictures below the text
    QDateTime postedAt;

    QByteArray path() const { return "/demo/t/" + QByteArray::number(id) + ".html"; }
};

const QList<Board>& boards()
{
    static const QList<Board> all = {
        {"chengshi", u"城市杂谈"_s, false, false},
        {"minsheng", u"民生热线"_s, false, true},
        {"shequ", u"社区论坛"_s, true, false},
    };
    return all;
}

const QStringList& postTitles()
{
    static const QStringList all = {
        u"拆迁补偿标准公布了吗？"_s,           u"老城区拆迁到底什么时候开始"_s,     u"城南拆迁户安置房进度如何"_s,
        u"城管在夜市执法，大家怎么看"_s,       u"今天早上城管又来清理占道摊位了"_s, u"城管和小贩发生争执，视频已上传"_s,
        u"市长信箱回复了我的问题，点个赞"_s,   u"给市长的一封信：关于学区划分"_s,   u"市长热线打了三次都占线"_s,
        u"公安局户籍窗口周末也能办理了"_s,     u"市公安交警支队发布春节出行提示"_s, u"公安机关破获一起电信诈骗案"_s,
        u"地铁三号线什么时候通车？"_s,         u"周末去哪儿钓鱼比较好"_s,           u"求推荐靠谱的装修公司"_s,
        u"小区停车位太少，物业也不管"_s,       u"公交二十八路改线了，大家注意"_s,   u"这家新开的火锅店味道怎么样"_s,
        u"孩子上幼儿园报名需要准备哪些材料"_s, u"老街改造后变漂亮了，晒几张图"_s,   u"暴雨过后路面积水严重"_s,
        u"菜市场搬迁之后买菜不方便了"_s,       u"医保报销比例今年有调整吗"_s,       u"高考志愿填报交流帖"_s,
        u"小区门口的路灯坏了半个月了"_s,
    };
    return all;
}

const QStringList& postParagraphs()
{
    static const QStringList all = {
        u"听说这次拆迁补偿按新标准执行，具体细则还没有公示，有知道的朋友说一下。"_s,
        u"昨天在市长接待日反映了这个问题，工作人员说会尽快答复。"_s,
        u"城管队员态度还算客气，就是摊位一下子少了很多，晚上逛街冷清了不少。"_s,
        u"派出所的民警说，这类案件公安机关已经立案侦查，提醒大家不要轻信陌生电话。"_s,
        u"楼主说的情况我们小区也有，物业一直推说要等街道的通知。"_s,
        u"周末带孩子去了一趟，人不算多，停车也方便，推荐大家去看看。"_s,
        u"价格比去年涨了一点，不过服务确实好了不少。"_s,
        u"希望有关部门重视一下，早点把问题解决了。"_s,
        u"已经打过电话了，对方说会派人来看，先等等吧。"_s,
        u"顶一下，关注后续进展。"_s,
    };
    return all;
}

const QStringList& authors()
{
    static const QStringList all = {u"老王"_s, u"城南居民"_s, u"路人甲"_s, u"热心网友"_s, u"小李飞刀"_s, u"江边钓客"_s};
    return all;
}

const QStringList& newsHeadlines()
{
    static const QStringList all = {
        u"全市今年将新建改建城市道路一百二十公里"_s,
        u"城区老旧小区改造工程全面启动"_s,
        u"市民服务中心推出周末延时服务"_s,
        u"暴雨预警发布，有关部门提醒市民注意出行安全"_s,
        u"地铁三号线进入试运行阶段"_s,
        u"全市中小学秋季招生工作安排公布"_s,
    };
    return all;
}

struct DemoPicture {
    QByteArray path;
    QSize size;
    const char* format;
    const char* contentType;
    QRgb sky;
    QRgb ground;
};

// Two of three posts carry pictures: two large enough for the preview, or one beside a small icon that is not.
const QList<DemoPicture>& demoPictures()
{
    static const QList<DemoPicture> all = {
        {"/demo/img/street.png", {480, 320}, "PNG", "image/png", qRgb(0x6F, 0xA8, 0xDC), qRgb(0x8A, 0x7F, 0x6B)},
        {"/demo/img/river.jpg", {400, 300}, "JPEG", "image/jpeg", qRgb(0xF2, 0xB0, 0x6B), qRgb(0x3C, 0x6E, 0x8F)},
        {"/demo/img/market.jpg", {640, 360}, "JPEG", "image/jpeg", qRgb(0xB8, 0xD8, 0xF0), qRgb(0x9C, 0x5B, 0x3A)},
        {"/demo/img/icon.png", {64, 64}, "PNG", "image/png", qRgb(0xFF, 0xD7, 0x00), qRgb(0xE0, 0x40, 0x30)},
    };
    return all;
}

QStringList picturesOfPost(int id)
{
    switch (id % 3) {
    case 0:
        return {u"/demo/img/street.png"_s, u"demo/img/river.jpg"_s};
    case 1:
        return {u"/demo/img/icon.png"_s, u"/demo/img/market.jpg"_s};
    }
    return {};
}

// A landscape drawn pixel by pixel: sky over ground, and a sun.
QByteArray drawnPicture(const DemoPicture& picture)
{
    const int width = picture.size.width();
    const int height = picture.size.height();
    QImage image(picture.size, QImage::Format_RGB32);
    // The horizon sits at two thirds of the height and the sun at three quarters across and a
    // quarter down, with a radius of an eighth of the height: 480×320 gives a horizon at row 213
    // and a sun of radius 40 centred at (360, 80).
    const int horizon = height * 2 / 3;
    const int sunX = width * 3 / 4;
    const int sunY = height / 4;
    const int sunRadius = height / 8;
    for (int y = 0; y < height; ++y) {
        const QRgb base = y < horizon ? picture.sky : picture.ground;
        // Each channel darkens with depth: the sky from 0 at the top to just under 40 at the
        // horizon, the ground from 0 to just under 30 at the bottom row; std::max keeps the ground
        // divisor at least one.
        const int shade = y < horizon ? y * 40 / horizon : (y - horizon) * 30 / std::max(1, height - horizon);
        for (int x = 0; x < width; ++x) {
            const int dx = x - sunX;
            const int dy = y - sunY;
            // The test is strict, so pixels exactly on the radius keep the landscape colour.
            if (dx * dx + dy * dy < sunRadius * sunRadius)
                image.setPixel(x, y, qRgb(0xFF, 0xF4, 0xC0));
            else
                image.setPixel(x, y,
                               qRgb(std::max(0, qRed(base) - shade), std::max(0, qGreen(base) - shade),
                                    std::max(0, qBlue(base) - shade)));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The picture is encoded into memory in its own format once, so servePictures can hand the
    // same bytes out as a fixed body.
    image.save(&buffer, picture.format);
    return bytes;
}

// Draws a uniform index in [0, size); every list passed here is a fixed non-empty table.
QString pick(const QStringList& list)
{
    return list.at(QRandomGenerator::global()->bounded(list.size()));
}

// The times a real board shows; the scanner must not take them for titles.
QString relativeTime(const QDateTime& postedAt)
{
    // Seconds since posting pick the unit, rounded down: 45 gives "45秒前", 150 gives "2分钟前", 3725
    // gives "1小时前".
    const qint64 seconds = postedAt.secsTo(QDateTime::currentDateTime());
    if (seconds < 60)
        return u"发表于 %1秒前"_s.arg(seconds);
    if (seconds < 3600)
        return u"发表于 %1分钟前"_s.arg(seconds / 60);
    return u"发表于 %1小时前"_s.arg(seconds / 3600);
}

// Holds every post newest first; each read or write of m_posts and m_nextId takes m_mutex, and the
// page builders copy posts out under the lock and format them after releasing it.
class DemoForum final {
public:
    // A board that has been busy for a few hours, oldest post first.
    DemoForum()
    {
        // Twelve random ages under four hours, sorted largest first so the oldest is added first;
        // since addPost prepends, m_posts ends newest first with ids rising over time.
        QList<int> ages;
        for (int i = 0; i < 12; ++i)
            ages.append(QRandomGenerator::global()->bounded(4 * 3600));
        std::sort(ages.begin(), ages.end(), std::greater<>());
        for (const int age : ages)
            addPost(QDateTime::currentDateTime().addSecs(-age));
    }

    Post addPost(const QDateTime& postedAt = QDateTime::currentDateTime())
    {
        Post post;
        // The content is drawn before locking; only the id and the list change under the lock.
        post.board = QRandomGenerator::global()->bounded(boards().size());
        post.title = pick(postTitles());
        post.author = pick(authors());
        post.paragraphs = {pick(postParagraphs()), pick(postParagraphs())};
        post.postedAt = postedAt;
        const std::lock_guard lock(m_mutex);
        // Ids start at 1001 and rise by one; pictures depend on the id, so they are chosen only
        // after it is set.
        post.id = m_nextId++;
        post.pictures = picturesOfPost(post.id);
        // Prepending keeps the newest-first order that postsOf and newestPosts rely on.
        m_posts.prepend(post);
        return post;
    }

    FakeReply boardPage(qsizetype boardIndex) const
    {
        const Board& board = boards().at(boardIndex);
        // A fixed rules row comes before the posts, with an English title unlike the real ones.
        QString html = htmlHead(board.utf8, board.title + u" - 演示论坛"_s) + u"<body>\n<div class=\"nav\">"_s +
                       u"<a href=\"/\">演示论坛首页</a> &gt; <a href=\""_s + QString::fromLatin1(board.listPath()) +
                       u"\">"_s + board.title + u"</a></div>\n<table class=\"posts\">\n"_s +
                       u"<tr><th>主题</th><th>作者</th><th>回复/查看</th><th>最后发表</th></tr>\n"_s +
                       u"<tr><td><a href=\"/demo/rules.html\">Forum rules, please read</a></td><td>admin</td>"_s +
                       u"<td>0/999</td><td></td></tr>\n"_s;
        // At most the 30 newest posts of this board, newest first.
        for (const Post& post : postsOf(boardIndex))
            html += boardRow(post);
        // The "Next page" link adds ?page=2, but routes match on the path without the query, so it
        // serves this same list.
        html += u"</table>\n<div class=\"pages\"><a href=\"#\">回到页面顶部</a> "_s +
                u"<a href=\"javascript:location.reload()\">刷新本页的主题列表</a> <a href=\""_s +
                QString::fromLatin1(board.listPath()) + u"?page=2\">Next page</a></div>\n</body>\n</html>\n"_s;
        return htmlReply(html, board.utf8, board.gzip);
    }

    FakeReply postPage(const FakeRequest& request) const
    {
        // The path without its query must equal a post's path; posts are only ever added, so every
        // id handed out stays reachable, and any other path under /demo/t/ gets 404.
        const std::optional<Post> post = postAt(request.path());
        if (!post)
            return FakeReply::error(404);
        const Board& board = boards().at(post->board);
        // The post page shows an absolute date and minute, unlike the relative times on the board
        // list.
        QString html = htmlHead(board.utf8, post->title + u" - "_s + board.title) + u"<body>\n<h1>"_s +
                       post->title.toHtmlEscaped() + u"</h1>\n<div class=\"author\">楼主："_s +
                       post->author.toHtmlEscaped() + u" 发表于 "_s + post->postedAt.toString(u"yyyy-MM-dd HH:mm"_s) +
                       u"</div>\n"_s;
        for (const QString& paragraph : post->paragraphs)
            html += u"<p>"_s + paragraph.toHtmlEscaped() + u"</p>\n"_s;
        // Picture paths go into src as written in picturesOfPost.
        for (const QString& picture : post->pictures)
            html += u"<p><img src=\""_s + picture + u"\" border=\"0\"></p>\n"_s;
        html += u"<div class=\"nav\"><a href=\""_s + QString::fromLatin1(board.listPath()) + u"\">返回"_s +
                board.title + u"</a></div>\n</body>\n</html>\n"_s;
        return htmlReply(html, board.utf8, board.gzip);
    }

    // A microblog hall: the newest posts told in short texts, each under its author's avatar link.
    FakeReply microblogHall(const MicroblogHall& hall) const
    {
        QString html = htmlHead(hall.utf8, hall.name) +
                       u"<body>\n<link rel=\"canonical\" href=\"http://weibo.demo/hall\">\n<div class=\"feed\">\n"_s;
        // The 20 newest posts from all boards; the hall's lead goes before each title and the time
        // carries seconds.
        for (const Post& post : newestPosts(20))
            html += u"<div class=\"item\"><a href=\"/mb/u/"_s + QString::number(post.id) +
                    u"\"><img src=\"http://img.demo/avatar.png\"></a><p>"_s + post.author.toHtmlEscaped() + u"："_s +
                    hall.lead + post.title.toHtmlEscaped() + u" ("_s + post.postedAt.toString(u"HH:mm:ss"_s) +
                    u")</p></div>\n"_s;
        return htmlReply(html + u"</div>\n</body>\n</html>\n"_s, hall.utf8, false);
    }

    // The demo ranks nothing: every query finds the newest posts.
    FakeReply searchPage() const
    {
        // Always UTF-8 and never gzipped; every post has two paragraphs, so first() always has one
        // to show.
        QString html = htmlHead(true, u"百度搜索"_s) + u"<body>\n"_s;
        for (const Post& post : newestPosts(10))
            html += u"<h3><a href=\""_s + QString::fromLatin1(post.path()) + u"\">"_s + post.title.toHtmlEscaped() +
                    u"</a></h3>\n<p>"_s + post.paragraphs.first().toHtmlEscaped() + u"</p>\n"_s;
        return htmlReply(html + u"</body>\n</html>\n"_s, true, false);
    }

private:
    // Reply and view counts come from the id, so they stay the same across reloads: id 1005 gives
    // 7035 % 40 = 35 replies and 35 × 23 + 11 = 816 views.
    QString boardRow(const Post& post) const
    {
        const QString link = QString::fromLatin1(post.path());
        const int replies = (post.id * 7) % 40;
        return u"<tr><td><a href=\""_s + link + u"\">"_s + post.title.toHtmlEscaped() + u"</a></td>"_s +
               authorCell(post) + u"<td>"_s + QString::number(replies) + u"/"_s + QString::number(replies * 23 + 11) +
               u"</td><td><a href=\""_s + link + u"#lastpost\">"_s + relativeTime(post.postedAt) +
               u"</a></td></tr>\n"_s;
    }

    // The author's name is the whole text of its cell, a link on some boards and plain text on others: where the
    // watched-user finder looks for the users it watches.
    static QString authorCell(const Post& post)
    {
        // The UTF-8 board gives a plain cell with class "author"; the GBK boards wrap the name in
        // a link that goes nowhere.
        const QString name = post.author.toHtmlEscaped();
        if (boards().at(post.board).utf8)
            return u"<td class=\"author\">"_s + name + u"</td>"_s;
        return u"<td><a href=\"javascript:void(0)\">"_s + name + u"</a></td>"_s;
    }

    // Scans newest first and keeps up to 30 posts of the board, holding the lock only while
    // copying.
    QList<Post> postsOf(qsizetype boardIndex) const
    {
        const std::lock_guard lock(m_mutex);
        QList<Post> found;
        for (const Post& post : m_posts) {
            if (post.board == boardIndex && found.size() < 30)
                found.append(post);
        }
        return found;
    }

    // std::min is needed because QList::first(n) requires n not to exceed the size.
    QList<Post> newestPosts(qsizetype count) const
    {
        const std::lock_guard lock(m_mutex);
        return m_posts.first(std::min(count, m_posts.size()));
    }

    std::optional<Post> postAt(const QByteArray& path) const
    {
        const std::lock_guard lock(m_mutex);
        for (const Post& post : m_posts) {
            if (post.path() == path)
                return post;
        }
        return std::nullopt;
    }

    // mutable so the const page builders can lock it.
    mutable std::mutex m_mutex;
    QList<Post> m_posts; // newest first
    int m_nextId = 1001;
};

// Each link /news/<i>.html is the index of its headline, which newsArticle reads back.
FakeReply newsHome()
{
    QString html = htmlHead(true, u"新闻首页"_s) + u"<body>\n<ul>\n"_s;
    for (qsizetype i = 0; i < newsHeadlines().size(); ++i)
        html +=
            u"<li><a href=\"/news/"_s + QString::number(i) + u".html\">"_s + newsHeadlines().at(i) + u"</a></li>\n"_s;
    return htmlReply(html + u"</ul>\n</body>\n</html>\n"_s, true, false);
}

FakeReply newsArticle(const FakeRequest& request)
{
    // Only digits are accepted: "/news/3.html" gives index 3, "/news/9.html" is past the six
    // headlines and "/news/x.html" does not match; both of the latter get 404.
    static const QRegularExpression articlePath(u"^/news/(\\d+)\\.html$"_s);
    const QRegularExpressionMatch match = articlePath.match(QString::fromLatin1(request.path()));
    const qsizetype index = match.hasMatch() ? match.captured(1).toLongLong() : -1;
    if (index < 0 || index >= newsHeadlines().size())
        return FakeReply::error(404);
    const QString headline = newsHeadlines().at(index);
    return htmlReply(htmlHead(true, headline) + u"<body>\n<h1>"_s + headline + u"</h1>\n<p>"_s + headline +
                         u"。详细内容请关注后续报道。</p>\n</body>\n</html>\n"_s,
                     true, false);
}

// The forum directory of the service: one city, one category, the demo boards.
FakeReply serviceDirectory(const QString& baseUrl)
{
    // The body is the literal marker sequences, with one entry per board naming it by siteName and
    // its full list URL; it is sent as GBK and not gzipped.
    QString body = u"@#$0 演示市@#$1@#$2\r\n@#$a 论坛@#$b@#$c\r\n@#$8 "_s;
    for (const Board& board : boards())
        body += board.siteName() + u"@#$3"_s + baseUrl + QString::fromLatin1(board.listPath()) +
                u"@#$4演示省@#$5论坛@#$6"_s;
    return htmlReply(body + u"@#$7\r\n"_s, false, false);
}

// The lambdas hold forum by reference and the board index by value, so forum must stay alive while
// web answers; each hall reference points into the static list, which lives for the whole program.
void serveForum(FakeWeb& web, DemoForum& forum)
{
    for (qsizetype i = 0; i < boards().size(); ++i)
        web.serve(boards().at(i).listPath(), [&forum, i](const FakeRequest&) { return forum.boardPage(i); });
    // One prefix route covers every post page; postPage itself decides between a page and 404.
    web.servePrefix("/demo/t/", [&forum](const FakeRequest& request) { return forum.postPage(request); });
    // An exact route on "/s", so any query string gets the same results.
    web.serve("/s", [&forum](const FakeRequest&) { return forum.searchPage(); });
    for (const MicroblogHall& hall : microblogHalls())
        web.serve(hall.path, [&forum, &hall](const FakeRequest&) { return forum.microblogHall(hall); });
}

// Each picture is drawn once here and then served as a fixed reply.
void servePictures(FakeWeb& web)
{
    for (const DemoPicture& picture : demoPictures())
        web.serve(picture.path, FakeReply::page(drawnPicture(picture), picture.contentType));
}

// "/news/" is both an exact and a prefix route; exact routes outrank prefixes, so "/news/" itself
// gets the home page and everything below it goes to newsArticle.
void serveNewsAndService(FakeWeb& web)
{
    web.serve("/news/", newsHome());
    web.servePrefix("/news/", newsArticle);
    // The base URL is read after the server exists, so the directory carries the real port.
    web.serve("/yq/yqgetadress.asp", serviceDirectory(web.baseUrl()));
    web.serve("/yq/yqgetcookie.asp",
              htmlReply(u"<html><body text=\"#000000\">/mb/brwxjslcdpqxl1demo=1brwxjslcdpqxl2</body></html>"_s, false,
                        false));
    // Any other GET under /yq/ answers "ok"; the two exact /yq/ routes outrank this prefix.
    web.servePrefix("/yq/", [](const FakeRequest&) { return FakeReply::page("ok"); });
    // These four scripts answer POST; a GET to them falls through to the /yq/ prefix above.
    for (const QByteArray script : {"yqsenddata.asp", "yzsj.asp", "zjsj.asp", "addsj.asp"})
        web.serveForm("/yq/" + script, FakeReply::page("ok"));
}

// One GBK line per board: its siteName, full list URL, the base URL and its title; false when
// writeGbkLines fails.
bool writeSites(const QString& path, const QString& baseUrl)
{
    QStringList lines;
    for (const Board& board : boards())
        lines.append(formatSiteRecord(
            SiteRecord{board.siteName(), baseUrl + QString::fromLatin1(board.listPath()), baseUrl, board.title}));
    return writeGbkLines(path, lines);
}

// Same layout as writeSites, with the hall's name in both name fields.
bool writeMicroblogPages(const QString& path, const QString& baseUrl)
{
    QStringList lines;
    for (const MicroblogHall& hall : microblogHalls())
        lines.append(
            formatSiteRecord(SiteRecord{hall.name, baseUrl + QString::fromLatin1(hall.path), baseUrl, hall.name}));
    return writeGbkLines(path, lines);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Demo forum boards for Vestrel on 127.0.0.1."_s);
    parser.addHelpOption();
    // Port 0 lets the system choose a free port; the chosen one is printed on the PORT line.
    const QCommandLineOption portOption(u"port"_s, u"Listen on port N (0: any free port)."_s, u"N"_s, u"0"_s);
    const QCommandLineOption sitesOption(u"write-sites"_s, u"Write the demo boards as a site list to FILE."_s,
                                         u"FILE"_s);
    const QCommandLineOption intervalOption(u"interval-ms"_s, u"A new post every N milliseconds."_s, u"N"_s, u"5000"_s);
    const QCommandLineOption microblogOption(
        u"write-microblog-pages"_s, u"Write the demo microblog halls as a microblog page list to FILE."_s, u"FILE"_s);
    parser.addOptions({portOption, sitesOption, microblogOption, intervalOption});
    parser.process(app);

    try {
        // toUShort gives 0 for text that is not a number or too large, which falls back to any
        // free port.
        FakeWeb web(static_cast<quint16>(parser.value(portOption).toUShort()));
        // Recording is off, so a long-running demo does not keep every request in memory.
        web.setRecording(false);
        DemoForum forum;
        serveForum(web, forum);
        servePictures(web);
        serveNewsAndService(web);
        // The lists are written after the server is up so they hold its real port; a failed write
        // exits with 1 before any PORT line.
        if (parser.isSet(sitesOption) && !writeSites(parser.value(sitesOption), web.baseUrl())) {
            std::fprintf(stderr, "vestrel-demoweb: cannot write %s\n", qUtf8Printable(parser.value(sitesOption)));
            return 1;
        }
        if (parser.isSet(microblogOption) && !writeMicroblogPages(parser.value(microblogOption), web.baseUrl())) {
            std::fprintf(stderr, "vestrel-demoweb: cannot write %s\n", qUtf8Printable(parser.value(microblogOption)));
            return 1;
        }
        // Printed only after every route is registered and the lists are written.
        printLine(u"PORT "_s + QString::number(web.port()));

        QTimer newPosts;
        // Each tick adds a post and prints its board title, post title and full URL.
        QObject::connect(&newPosts, &QTimer::timeout, &app, [&forum, &web] {
            const Post post = forum.addPost();
            printLine(boards().at(post.board).title + u" "_s + post.title + u" "_s +
                      web.url(QString::fromLatin1(post.path())));
        });
        // The interval is at least 200 ms; a non-numeric value gives 0 and so becomes 200.
        newPosts.start(std::max(200, parser.value(intervalOption).toInt()));
        return QCoreApplication::exec();
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "vestrel-demoweb: %s\n", error.what());
        return 1;
    }
}
