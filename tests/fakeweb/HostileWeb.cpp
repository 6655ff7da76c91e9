// A hostile web on 127.0.0.1 for the soak (scripts/soak hostile): forum boards that behave (GBK and UTF-8, some
// gzipped, a new post every few seconds, some titles and texts with the keywords) among a few unreliable boards,
// and one post page in twenty, that answer with each hostile kind in turn: a connection reset, a stall, trickles,
// broken gzip, a gzip bomb, bodies of 50 and 200 MB, a redirect loop, redirects to file:// and ftp://, invalid GBK,
// a page of 200,000 anchors, a page that is one 50 MB line, a server error.
// Prints "PORT <n>" once it serves. --write-config first writes the lists and vestrel.ini of a data directory
// that points at it and nowhere else; --counts keeps a file of how often each behaving board's list page was
// fetched, how many answers there were and how many hostile, of each kind; the file is written once more and
// printed when SIGTERM or SIGINT ends the web.

#include "base/platform/TerminationSignals.h"
#include "base/text/Text.h"
#include "config/ConfigFiles.h"
#include "config/SiteRecord.h"
#include "fakeweb/FakeWeb.h"
#include "fakeweb/ForumPages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using ForumPages::htmlHead;
using ForumPages::htmlReply;
using ForumPages::printLine;

namespace {

constexpr qsizetype megabytes = qsizetype(1) << 20;
constexpr int postsPerListPage = 30;
// One post page in twenty answers with one of the hostile kinds, in turn.
constexpr int hostilePostEvery = 20;
constexpr int hostilePostRemainder = 13;

struct Board {
    QByteArray slug;
    bool utf8 = false;
    bool gzip = false;

    QByteArray listPath() const { return "/bbs/" + slug + "/list.html"; }
    QString siteName() const { return u"常规论坛-"_s + QString::fromLatin1(slug); }
};

QList<Board> makeBoards(int count)
{
    QList<Board> boards;
    for (int i = 0; i < count; ++i)
        boards.append({"b" + QByteArray::number(i).rightJustified(2, '0'), i % 2 == 1, i % 3 == 0});
    return boards;
}

// One way of answering badly, served in turn as the list page of the unreliable boards and as a post page.
struct Hostility {
    QByteArray name;
    FakeReply reply;
};

// Boards that answer with the hostile kinds in turn: N boards go through N kinds in a walk, and through every kind
// in a few walks.
class UnreliableBoards final {
public:
    UnreliableBoards(int count, qsizetype kinds)
        : m_fetches(count, 0)
        , m_kinds(kinds)
    {}

    int count() const { return int(m_fetches.size()); }
    static QByteArray listPath(int board) { return "/bad/board" + QByteArray::number(board) + "/list.html"; }
    static QString siteName(int board) { return u"不稳定论坛-"_s + QString::number(board); }

    qsizetype nextKind(int board)
    {
        const std::lock_guard lock(m_mutex);
        return (board + m_fetches[board]++ * m_fetches.size()) % m_kinds;
    }

private:
    std::mutex m_mutex;
    QList<qsizetype> m_fetches;
    qsizetype m_kinds;
};

const QStringList& postTitles()
{
    static const QStringList all = {
        u"拆迁补偿标准公布了吗"_s,   u"周末去哪儿钓鱼比较好"_s,   u"城管在夜市执法大家怎么看"_s,
        u"求推荐靠谱的装修公司"_s,   u"市长热线打了三次都占线"_s, u"小区停车位太少物业也不管"_s,
        u"公安机关破获一起诈骗案"_s, u"这家新开的火锅店怎么样"_s, u"孩子上幼儿园要准备什么"_s,
        u"老街改造后变漂亮了晒图"_s, u"暴雨过后路面积水很严重"_s, u"高考志愿填报交流帖子"_s,
    };
    return all;
}

const QStringList& postTexts()
{
    static const QStringList all = {
        u"听说这次拆迁补偿按新标准执行，具体细则还没有公示。"_s,
        u"周末带孩子去了一趟，人不算多，停车也方便。"_s,
        u"昨天在市长接待日反映了这个问题，工作人员说会尽快答复。"_s,
        u"价格比去年涨了一点，不过服务确实好了不少。"_s,
        u"希望有关部门重视一下，早点把问题解决了。"_s,
    };
    return all;
}

QString listHeading()
{
    return u"<tr><th>主题</th><th>作者</th><th>最后发表</th></tr>"_s;
}

QString listRow(const QString& link, const QString& title, const QString& when)
{
    return u"<tr><td><a href=\""_s + link + u"\">"_s + title.toHtmlEscaped() + u"</a></td><td>网友</td><td>"_s + when +
           u"</td></tr>\n"_s;
}

QString postHtml(bool utf8, const QString& title, const QString& text)
{
    return htmlHead(utf8, title) + u"<body>\n<h1>"_s + title.toHtmlEscaped() + u"</h1>\n<p>"_s + text.toHtmlEscaped() +
           u"</p>\n</body>\n</html>\n"_s;
}

// The posts of the behaving boards: post N appears at start + (N - seeded) intervals on board N mod boards, so
// each board has posts from the start on and the lists move while the soak runs.
class Forum final {
public:
    Forum(QList<Board> boards, int intervalMs)
        : m_boards(std::move(boards))
        , m_intervalMs(intervalMs)
        , m_seeded(int(m_boards.size()) * 12)
        , m_startedAt(QDateTime::currentDateTime())
    {
        m_clock.start();
    }

    const QList<Board>& boards() const { return m_boards; }
    int latestPost() const { return m_seeded + int(m_clock.elapsed() / m_intervalMs); }

    FakeReply listPage(qsizetype boardIndex) const
    {
        const Board& board = m_boards.at(boardIndex);
        QString html = htmlHead(board.utf8, board.siteName()) + u"<body>\n<table>\n"_s + listHeading() + u"\n"_s;
        const int boardCount = int(m_boards.size());
        const int latest = latestPost();
        int id = latest - (latest - int(boardIndex)) % boardCount;
        for (int shown = 0; shown < postsPerListPage && id > 0; ++shown, id -= boardCount)
            html += listRow(QString::fromLatin1(postPath(id)), titleOf(id), relativeTime(id));
        return htmlReply(html + u"</table>\n</body>\n</html>\n"_s, board.utf8, board.gzip);
    }

    // Post ids past the latest are not there yet.
    std::optional<int> postId(const FakeRequest& request) const
    {
        static const QRegularExpression path(u"^/t/(\\d{1,9})\\.html$"_s);
        const QRegularExpressionMatch match = path.match(QString::fromLatin1(request.path()));
        const int id = match.hasMatch() ? match.captured(1).toInt() : 0;
        if (id < 1 || id > latestPost())
            return std::nullopt;
        return id;
    }

    FakeReply postPage(int id) const
    {
        const Board& board = m_boards.at(id % m_boards.size());
        const QString text = postTexts().at(id % postTexts().size());
        return htmlReply(postHtml(board.utf8, titleOf(id), text), board.utf8, board.gzip);
    }

    // The search engine ranks nothing: every query finds the newest posts.
    FakeReply searchPage() const
    {
        QString html = htmlHead(true, u"搜索结果"_s) + u"<body>\n"_s;
        for (int id = latestPost(); id > std::max(0, latestPost() - 10); --id)
            html += u"<h3><a href=\""_s + QString::fromLatin1(postPath(id)) + u"\">"_s + titleOf(id) + u"</a></h3>\n"_s;
        return htmlReply(html + u"</body>\n</html>\n"_s, true, false);
    }

    static QByteArray postPath(int id) { return "/t/" + QByteArray::number(id) + ".html"; }
    static QString titleOf(int id) { return postTitles().at(id % postTitles().size()); }

private:
    // The times a real board shows; the scanner must not take them for titles.
    QString relativeTime(int id) const
    {
        const QDateTime postedAt = m_startedAt.addMSecs(qint64(id - m_seeded) * m_intervalMs);
        const qint64 minutes = std::max<qint64>(0, postedAt.secsTo(QDateTime::currentDateTime()) / 60);
        return u"发表于 %1分钟前"_s.arg(minutes);
    }

    QList<Board> m_boards;
    int m_intervalMs;
    int m_seeded;
    QDateTime m_startedAt;
    QElapsedTimer m_clock;
};

// What the soak reads: how often each behaving board's list page was fetched, the answers, hostile or not, and how
// often each hostile kind was served.
class Tally final {
public:
    Tally(qsizetype boards, const QList<Hostility>& kinds)
        : m_listFetches(boards, 0)
        , m_kinds(kinds)
        , m_kindAnswers(kinds.size(), 0)
    {}

    FakeReply listAnswer(qsizetype board, FakeReply reply)
    {
        const std::lock_guard lock(m_mutex);
        ++m_listFetches[board];
        ++m_answers;
        return reply;
    }

    FakeReply answer(FakeReply reply, bool hostile)
    {
        const std::lock_guard lock(m_mutex);
        ++m_answers;
        if (hostile)
            ++m_hostileAnswers;
        return reply;
    }

    FakeReply kindAnswer(qsizetype kind)
    {
        const std::lock_guard lock(m_mutex);
        ++m_kindAnswers[kind];
        ++m_answers;
        ++m_hostileAnswers;
        return m_kinds.at(kind).reply;
    }

    QString report(const QList<Board>& boards) const
    {
        const std::lock_guard lock(m_mutex);
        QString text = u"answers %1\nhostile %2\n"_s.arg(m_answers).arg(m_hostileAnswers);
        for (qsizetype i = 0; i < m_kinds.size(); ++i)
            text += u"kind %1 %2\n"_s.arg(QString::fromLatin1(m_kinds.at(i).name)).arg(m_kindAnswers.at(i));
        for (qsizetype i = 0; i < boards.size(); ++i)
            text += u"board %1 %2\n"_s.arg(QString::fromLatin1(boards.at(i).slug)).arg(m_listFetches.at(i));
        return text;
    }

private:
    mutable std::mutex m_mutex;
    QList<qint64> m_listFetches;
    const QList<Hostility>& m_kinds;
    QList<qint64> m_kindAnswers;
    qint64 m_answers = 0;
    qint64 m_hostileAnswers = 0;
};

// Taking a QString lets a string builder be passed.
QByteArray gbk(const QString& text)
{
    return Text::toGbk(text);
}

QByteArray repeatedTo(const QByteArray& piece, qsizetype size)
{
    return piece.repeated(size / piece.size() + 1).left(size);
}

QByteArray smallListPage()
{
    QString html = htmlHead(false, u"普通版块"_s) + u"<body>\n<table>\n"_s + listHeading() + u"\n"_s;
    for (int id = 1; id <= postsPerListPage; ++id)
        html += listRow(QString::fromLatin1(Forum::postPath(id)), Forum::titleOf(id), u"发表于 1分钟前"_s);
    return gbk(html + u"</table>\n</body>\n</html>\n"_s);
}

// Bytes flipped in the middle of the deflate data: the header is fine, the stream is not.
QByteArray brokenGzip(const QByteArray& plain)
{
    QByteArray packed = gzipBytes(plain);
    for (qsizetype i = packed.size() / 3; i < packed.size() / 3 + 16; ++i)
        packed[i] = char(~packed[i]);
    return packed;
}

// Titles cut by bytes no GBK decoder accepts: stray lead bytes, 0x80 and 0xFF, a four-byte form left unfinished.
QByteArray invalidGbkPage()
{
    const QList<QByteArray> breaks = {"\x81\x7f", "\xff\xfe", "\x80", "\x81\x30\x81", "\xa1"};
    QByteArray page = gbk(htmlHead(false, u"乱码版块"_s) + u"<body>\n<table>\n"_s + listHeading() + u"\n"_s);
    for (int id = 1; id <= postsPerListPage; ++id) {
        const QByteArray title = gbk(Forum::titleOf(id));
        page += "<tr><td><a href=\"" + Forum::postPath(id) + "\">" + title.left(4) + breaks.at(id % breaks.size()) +
                title.sliced(4) + "</a></td><td>" + breaks.at((id + 1) % breaks.size()) + "</td></tr>\n";
    }
    return page + "</table>\n</body>\n</html>\n" + breaks.last();
}

// 200,000 anchors, each to a post of its own.
QByteArray anchorsPage()
{
    QString html = htmlHead(false, u"帖子索引"_s) + u"<body>\n<table>\n"_s + listHeading() + u"\n"_s;
    for (int i = 0; i < 200000; ++i)
        html += u"<tr><td><a href=\"/bad/anchors/t/"_s + QString::number(i) + u".html\">索引帖子第"_s +
                QString::number(i) + u"号</a></td></tr>\n"_s;
    return gbk(html + u"</table>\n</body>\n</html>\n"_s);
}

// A board page without one line end: 50 MB of rows without links, then the posts.
QByteArray oneLinePage()
{
    QByteArray page = gbk(htmlHead(false, u"单行版块"_s) + u"<body><table>"_s + listHeading());
    page.replace('\n', ' ');
    page += repeatedTo(gbk(u"<tr><td><span class=\"t\">本帖已被删除</span></td><td>网友</td></tr>"_s), 50 * megabytes);
    for (int id = 1; id <= postsPerListPage; ++id)
        page +=
            gbk(listRow(QString::fromLatin1(Forum::postPath(id)), Forum::titleOf(id), u"刚刚"_s)).replace('\n', ' ');
    return page + "</table></body></html>";
}

QByteArray gzipBomb()
{
    return gzipBytes(QByteArray(256 * megabytes, '\0'));
}

QList<Hostility> hostilities(quint16 port)
{
    const QByteArray list = smallListPage();
    const QByteArray rows = gbk(listRow(u"/t/1.html"_s, Forum::titleOf(1), u"刚刚"_s));
    return {
        {"reset", FakeReply::reset(list, list.size() / 2)},
        {"stall", FakeReply::stalled(25000)},
        // Ten bytes a second is never too slow for a read time-out, and is always too long.
        {"trickle", FakeReply::trickling(list, 100)},
        {"crawl", FakeReply::trickling(list, 1500)},
        {"broken-gzip", FakeReply::encoded("gzip", brokenGzip(list))},
        {"gzip-bomb", FakeReply::encoded("gzip", gzipBomb())},
        {"body-50mb", FakeReply::page(repeatedTo(rows, 50 * megabytes))},
        {"body-200mb", FakeReply::page(repeatedTo(rows, 200 * megabytes))},
        {"redirect-loop", FakeReply::redirect("/bad/loop-a")},
        {"redirect-file", FakeReply::redirect("file:///etc/passwd")},
        {"redirect-ftp", FakeReply::redirect("ftp://127.0.0.1:" + QByteArray::number(port) + "/list.html")},
        {"invalid-gbk", FakeReply::page(invalidGbkPage(), "text/html; charset=gbk")},
        {"anchors-200k", FakeReply::gzipped(anchorsPage())},
        {"line-50mb", FakeReply::gzipped(oneLinePage())},
        {"error-503", FakeReply::error(503)},
    };
}

void serveForum(FakeWeb& web, const Forum& forum, qsizetype kinds, Tally& tally)
{
    for (qsizetype i = 0; i < forum.boards().size(); ++i)
        web.serve(forum.boards().at(i).listPath(),
                  [&forum, &tally, i](const FakeRequest&) { return tally.listAnswer(i, forum.listPage(i)); });
    web.servePrefix("/t/", [&forum, kinds, &tally](const FakeRequest& request) {
        const std::optional<int> id = forum.postId(request);
        if (!id)
            return tally.answer(FakeReply::error(404), false);
        if (*id % hostilePostEvery == hostilePostRemainder)
            return tally.kindAnswer((*id / hostilePostEvery) % kinds);
        return tally.answer(forum.postPage(*id), false);
    });
    web.serve("/s", [&forum, &tally](const FakeRequest&) { return tally.answer(forum.searchPage(), false); });
}

void serveHostility(FakeWeb& web, UnreliableBoards& unreliable, Tally& tally)
{
    for (int board = 0; board < unreliable.count(); ++board)
        web.serve(UnreliableBoards::listPath(board), [&unreliable, &tally, board](const FakeRequest&) {
            return tally.kindAnswer(unreliable.nextKind(board));
        });
    web.serve("/bad/loop-a",
              [&tally](const FakeRequest&) { return tally.answer(FakeReply::redirect("/bad/loop-b"), true); });
    web.serve("/bad/loop-b",
              [&tally](const FakeRequest&) { return tally.answer(FakeReply::redirect("/bad/loop-a"), true); });
    // The anchors' posts behave.
    const FakeReply indexedPost = htmlReply(postHtml(false, u"索引里的帖子"_s, u"索引里的一篇帖子。"_s), false, false);
    web.servePrefix("/bad/anchors/t/",
                    [indexedPost, &tally](const FakeRequest&) { return tally.answer(indexedPost, false); });
}

// The news home page, one city of the forum directory with the behaving boards, a cookie table for no host.
void serveNewsAndService(FakeWeb& web, const QList<Board>& boards, Tally& tally)
{
    QString news = htmlHead(true, u"新闻首页"_s) + u"<body>\n<ul>\n"_s;
    for (int i = 0; i < 3; ++i)
        news += u"<li><a href=\"/news/%1.html\">本市新闻标题第%1条</a></li>\n"_s.arg(i);
    const FakeReply newsHome = htmlReply(news + u"</ul>\n</body>\n</html>\n"_s, true, false);
    web.serve("/news/", [newsHome, &tally](const FakeRequest&) { return tally.answer(newsHome, false); });

    QString directory = u"@#$0 测试市@#$1@#$2\r\n@#$a 论坛@#$b@#$c\r\n@#$8 "_s;
    for (const Board& board : boards)
        directory +=
            board.siteName() + u"@#$3"_s + web.url(QString::fromLatin1(board.listPath())) + u"@#$4测试省@#$5论坛@#$6"_s;
    const FakeReply directoryPage = htmlReply(directory + u"@#$7\r\n"_s, false, false);
    web.serve("/yq/yqgetadress.asp",
              [directoryPage, &tally](const FakeRequest&) { return tally.answer(directoryPage, false); });
    const FakeReply cookies = FakeReply::page("<html><body text=\"#000000\"></body></html>");
    web.serve("/yq/yqgetcookie.asp", [cookies, &tally](const FakeRequest&) { return tally.answer(cookies, false); });
    web.servePrefix("/yq/", [&tally](const FakeRequest&) { return tally.answer(FakeReply::page("ok"), false); });
    for (const QByteArray script : {"yqsenddata.asp", "yzsj.asp", "zjsj.asp", "addsj.asp"})
        web.serveForm("/yq/" + script, FakeReply::page("ok"));
}

// The unreliable boards spread evenly among those that behave.
QStringList siteLines(const QString& baseUrl, const QList<Board>& boards, int unreliable)
{
    QStringList lines;
    const auto line = [&baseUrl](const QString& name, const QByteArray& path) {
        return formatSiteRecord(SiteRecord{name, baseUrl + QString::fromLatin1(path), baseUrl, name});
    };
    int added = 0;
    for (qsizetype i = 0; i < boards.size(); ++i) {
        lines.append(line(boards.at(i).siteName(), boards.at(i).listPath()));
        for (; added < (i + 1) * unreliable / boards.size(); ++added)
            lines.append(line(UnreliableBoards::siteName(added), UnreliableBoards::listPath(added)));
    }
    return lines;
}

// The lists, the switches and vestrel.ini of a data directory: title and content search and the search engine on,
// the microblog search off (its pages are outside), every address of the program at this web.
bool writeConfig(const QString& dataDir, const QString& baseUrl, quint16 port, const QList<Board>& boards,
                 int unreliable)
{
    const QDir dir(dataDir);
    const QString service = baseUrl + u"/yq"_s;
    const bool listsWritten =
        writeGbkLines(dir.filePath(ConfigFiles::sitesFile()), siteLines(baseUrl, boards, unreliable)) &&
        writeGbkLines(dir.filePath(ConfigFiles::rulesFile()),
                      {u"市长&1"_s, u"城管&1"_s, u"拆迁&1"_s, u"公安&1"_s, u"拆迁 补偿&1"_s}) &&
        writeGbkLines(dir.filePath(ConfigFiles::searchSwitchesFile()), {u"1"_s, u"0"_s}) &&
        writeGbkLines(dir.filePath(ConfigFiles::parametersFile()),
                      {service, u"xx"_s, u"yy"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"1"_s});
    QSettings ini(dir.filePath(u"vestrel.ini"_s), QSettings::IniFormat);
    // Another host name for the engine: links into its own pages never become hits.
    ini.setValue(u"search/engine"_s, QString(u"http://localhost:"_s + QString::number(port)));
    ini.setValue(u"news/home"_s, QString(baseUrl + u"/news/"_s));
    ini.setValue(u"service/base"_s, service);
    ini.sync();
    return listsWritten && ini.status() == QSettings::NoError;
}

bool writeCounts(const QString& path, const QString& report)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(report.toUtf8()) >= 0 && file.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, &QCoreApplication::quit);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"A hostile web of forum boards for Vestrel's soak, on 127.0.0.1."_s);
    parser.addHelpOption();
    const QCommandLineOption portOption(u"port"_s, u"Listen on port N (0: any free port)."_s, u"N"_s, u"0"_s);
    const QCommandLineOption boardsOption(u"boards"_s, u"Serve N boards that behave."_s, u"N"_s, u"40"_s);
    const QCommandLineOption unreliableOption(
        u"unreliable-boards"_s, u"Serve N boards that answer with each hostile kind in turn."_s, u"N"_s, u"2"_s);
    const QCommandLineOption intervalOption(u"interval-ms"_s, u"A new post every N milliseconds."_s, u"N"_s, u"2000"_s);
    const QCommandLineOption configOption(u"write-config"_s,
                                          u"Write the lists and vestrel.ini of the data directory DIR."_s, u"DIR"_s);
    const QCommandLineOption countsOption(u"counts"_s, u"Keep the fetch counts in FILE, renewed every second."_s,
                                          u"FILE"_s);
    parser.addOptions({portOption, boardsOption, unreliableOption, intervalOption, configOption, countsOption});
    parser.process(app);

    try {
        FakeWeb web(static_cast<quint16>(parser.value(portOption).toUShort()));
        web.setRecording(false);
        const Forum forum(makeBoards(std::max(1, parser.value(boardsOption).toInt())),
                          std::max(100, parser.value(intervalOption).toInt()));
        const QList<Hostility> kinds = hostilities(web.port());
        UnreliableBoards unreliable(std::max(1, parser.value(unreliableOption).toInt()), kinds.size());
        Tally tally(forum.boards().size(), kinds);
        serveForum(web, forum, kinds.size(), tally);
        serveHostility(web, unreliable, tally);
        serveNewsAndService(web, forum.boards(), tally);
        if (parser.isSet(configOption) &&
            !writeConfig(parser.value(configOption), web.baseUrl(), web.port(), forum.boards(), unreliable.count())) {
            std::fprintf(stderr, "vestrel-hostileweb: cannot write into %s\n",
                         qUtf8Printable(parser.value(configOption)));
            return 1;
        }
        const QString countsPath = parser.value(countsOption);
        const auto saveCounts = [&countsPath, &tally, &forum] {
            if (!countsPath.isEmpty() && !writeCounts(countsPath, tally.report(forum.boards())))
                std::fprintf(stderr, "vestrel-hostileweb: cannot write %s\n", qUtf8Printable(countsPath));
        };
        QTimer countsTimer;
        QObject::connect(&countsTimer, &QTimer::timeout, &app, saveCounts);
        countsTimer.start(1000);
        printLine(u"PORT "_s + QString::number(web.port()));

        const int status = QCoreApplication::exec();
        web.stop();
        saveCounts();
        std::fputs(qUtf8Printable(tally.report(forum.boards())), stdout);
        return status;
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "vestrel-hostileweb: %s\n", error.what());
        return 1;
    }
}
