#include "base/platform/Product.h"
#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "config/ConfigFiles.h"
#include "config/SiteRecord.h"
#include "crashsafety/SavedConfigurations.h"
#include "fakeweb/FakeWeb.h"
#include "store/ResultsDatabase.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;

// The program and the configuration saving, killed with SIGKILL at random moments: nothing stored is lost or
// doubled, the database stays sound and no configuration file is ever torn. VESTREL_KILL9_ROUNDS sets the number
// of kills of the program (10), five times as many kill the saver; VESTREL_KILL9_SEED replays a run's choices.
class TestCrashSafety final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void hitsSurviveKillsOfTheProgram();
    void configurationFilesSurviveKillsWhileSaving();
    void pushedHitsSurviveAKillBeforeSending();

private:
    int m_rounds = 10;
    QRandomGenerator m_random;
};

namespace {

enum class PostKind { TitleHit, ContentHit, NoHit, TitleAndContentHit };

struct ForumBoard {
    QByteArray listPath;
    QString name;
    bool utf8;
    bool gzip;
};

const ForumBoard forumBoards[] = {
    {"/bbs/chengshi/list.html", u"城市杂谈"_s, false, false},
    {"/bbs/minsheng/list.html", u"民生热线"_s, true, false},
    {"/bbs/shequ/list.html", u"社区论坛"_s, false, true},
};
constexpr int boardCount = int(std::size(forumBoards));

const QStringList keywordRules = {u"市长&1"_s, u"城管&1"_s, u"拆迁&1"_s, u"公安&1"_s, u"市长 拆迁&1"_s};

// Post n is on board n % 3 and of kind n % 4, so every board has every kind; three kinds of four are hits.
struct ForumPost {
    int id = 0;

    int board() const { return id % boardCount; }
    PostKind kind() const { return PostKind(id % 4); }
    bool isHit() const { return kind() != PostKind::NoHit; }
    QByteArray path() const { return "/t/" + QByteArray::number(id) + ".html"; }
    // Every fifth post names two terms and so hits three rules: three hits of one link.
    QString keywords() const
    {
        static const QStringList single = {u"市长"_s, u"城管"_s, u"拆迁"_s, u"公安"_s};
        return id % 5 == 0 ? u"市长说拆迁"_s : single.at(id % single.size());
    }
    QString title() const
    {
        const bool hit = kind() == PostKind::TitleHit || kind() == PostKind::TitleAndContentHit;
        return u"第%1帖："_s.arg(id) + (hit ? keywords() + u"的回复来了"_s : u"周末去哪儿钓鱼比较好"_s);
    }
    QString body() const
    {
        const bool hit = kind() == PostKind::ContentHit || kind() == PostKind::TitleAndContentHit;
        return hit ? u"听说%1这周要来小区看看，大家有什么想反映的？"_s.arg(keywords())
                   : u"楼主说的情况我们小区也有，先等等看吧。"_s;
    }
};

FakeReply htmlReply(const QString& body, bool utf8, bool gzip)
{
    const QString html = u"<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset="_s +
                         (utf8 ? u"utf-8"_s : u"gbk"_s) + u"\">\n<title>论坛</title>\n</head>\n<body>\n"_s + body +
                         u"</body>\n</html>\n"_s;
    const QByteArray bytes = utf8 ? html.toUtf8() : Text::toGbk(html);
    return gzip ? FakeReply::gzipped(bytes) : FakeReply::page(bytes);
}

// Three boards (GBK, UTF-8, gzipped GBK) that gain posts between rounds, newest first on their list pages, with the
// post pages and the service and news pages a start asks for. It notes every post a list page has shown.
class GrowingForum final {
public:
    explicit GrowingForum(FakeWeb& web)
        : m_web(web)
    {
        for (int board = 0; board < boardCount; ++board)
            web.serve(forumBoards[board].listPath, [this, board](const FakeRequest&) { return listPage(board); });
        web.servePrefix("/t/", [this](const FakeRequest& request) { return postPage(request); });
        web.serve("/news/", htmlReply(u"<ul><li><a href=\"/news/1.html\">全市道路改造工程全面启动</a></li></ul>\n"_s,
                                      true, false));
        web.serve("/yq/yqgetcookie.asp", htmlReply(u"/mb/brwxjslcdpqxl1demo=1brwxjslcdpqxl2"_s, false, false));
        web.serve("/yq/yqgetadress.asp", htmlReply(u"@#$0 本市@#$1@#$2\r\n@#$a 论坛@#$b@#$c\r\n@#$8 本市论坛@#$3"_s +
                                                       web.url(QString::fromLatin1(forumBoards[0].listPath)) +
                                                       u"@#$4本省@#$5论坛@#$6@#$7\r\n"_s,
                                                   false, false));
        web.servePrefix("/yq/", [](const FakeRequest&) { return FakeReply::page("ok"); });
    }

    void addPosts(int count)
    {
        const std::lock_guard lock(m_mutex);
        for (int i = 0; i < count; ++i)
            m_posts.append(ForumPost{int(m_posts.size())});
    }

    QStringList siteLines() const
    {
        QStringList lines;
        for (const ForumBoard& board : forumBoards)
            lines << formatSiteRecord({board.name, m_web.url(QString::fromLatin1(board.listPath)), m_web.baseUrl(),
                                       board.name + u"_本地论坛"_s});
        return lines;
    }

    // The links of the hit posts that a list page has shown so far, and of all hit posts.
    QSet<QString> shownHitLinks() const
    {
        return hitLinks([this](const ForumPost& post) { return m_shown.contains(post.id); });
    }
    QSet<QString> allHitLinks() const
    {
        return hitLinks([](const ForumPost&) { return true; });
    }
    qsizetype postCount() const
    {
        const std::lock_guard lock(m_mutex);
        return m_posts.size();
    }

private:
    QSet<QString> hitLinks(const std::function<bool(const ForumPost&)>& taken) const
    {
        const std::lock_guard lock(m_mutex);
        QSet<QString> links;
        for (const ForumPost& post : m_posts) {
            if (post.isHit() && taken(post))
                links.insert(m_web.url(QString::fromLatin1(post.path())));
        }
        return links;
    }

    FakeReply listPage(int board)
    {
        const std::lock_guard lock(m_mutex);
        QString rows = u"<table>\n<tr><th>主题</th><th>作者</th></tr>\n"_s;
        for (auto post = m_posts.crbegin(); post != m_posts.crend(); ++post) {
            if (post->board() != board)
                continue;
            m_shown.insert(post->id);
            rows += u"<tr><td><a href=\""_s + QString::fromLatin1(post->path()) + u"\">"_s + post->title() +
                    u"</a></td><td>网友</td></tr>\n"_s;
        }
        return htmlReply(rows + u"</table>\n"_s, forumBoards[board].utf8, forumBoards[board].gzip);
    }

    FakeReply postPage(const FakeRequest& request) const
    {
        const std::lock_guard lock(m_mutex);
        for (const ForumPost& post : m_posts) {
            if (post.path() == request.path()) {
                const ForumBoard& board = forumBoards[post.board()];
                // Text counts as the post's only after a closed link, as below a real page's navigation.
                return htmlReply(u"<div><a href=\""_s + QString::fromLatin1(board.listPath) + u"\">"_s + board.name +
                                     u"</a></div>\n<p>"_s + post.body() + u"</p>\n"_s,
                                 board.utf8, board.gzip);
            }
        }
        return FakeReply::error(404);
    }

    FakeWeb& m_web;
    mutable std::mutex m_mutex;
    QList<ForumPost> m_posts; // oldest first
    QSet<int> m_shown;
};

// Reads the program's database from the test's side, a connection per read, so that no connection of the test
// outlives a round.
class DatabaseReader final {
public:
    explicit DatabaseReader(QString path)
        : m_path(std::move(path))
    {}

    // No rows while the file is missing; nothing while its table is missing or the program holds it busy.
    std::optional<int> hitCount() const
    {
        return read<int>(u"select count(*) from data"_s, [](QSqlQuery& query) { return query.value(0).toInt(); });
    }
    std::optional<QMap<QString, int>> rowsPerLink() const
    {
        return read<QMap<QString, int>>(u"select 帖子链接, count(*) from data group by 帖子链接"_s,
                                        [](QSqlQuery& query) {
                                            QMap<QString, int> rows;
                                            do {
                                                rows.insert(query.value(0).toString(), query.value(1).toInt());
                                            } while (query.next());
                                            return rows;
                                        });
    }
    // The kind and link ("kind link") of the outbox rows waiting ("0") or sent ("1").
    std::optional<QStringList> outboxKeys(const QString& state) const
    {
        return read<QStringList>(u"select kind || ' ' || link from push_outbox where sent='"_s + state + u"'"_s,
                                 [](QSqlQuery& query) {
                                     QStringList keys;
                                     do {
                                         keys.append(query.value(0).toString());
                                     } while (query.next());
                                     return keys;
                                 });
    }
    std::optional<QString> integrity() const
    {
        return read<QString>(u"PRAGMA integrity_check"_s, [](QSqlQuery& query) { return query.value(0).toString(); });
    }
    // A read that finds the file busy (a start recovering it after a kill, say) is tried again for two seconds.
    template <typename T> static T settled(const std::function<std::optional<T>()>& read)
    {
        std::optional<T> value;
        for (int attempt = 0; attempt < 100 && !value; ++attempt) {
            value = read();
            if (!value)
                QTest::qWait(20);
        }
        return value.value_or(T());
    }

private:
    template <typename T>
    std::optional<T> read(const QString& statement, const std::function<T(QSqlQuery&)>& take) const
    {
        if (!QFile::exists(m_path))
            return T();
        const QString connection = u"crashsafety-reader"_s;
        std::optional<T> value;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
            db.setDatabaseName(m_path);
            db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(statement)) {
                    if (query.next())
                        value = take(query);
                    else if (query.lastError().type() == QSqlError::NoError)
                        value = T();
                }
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return value;
    }

    QString m_path;
};

// The bytes of every file of a data directory.
QMap<QString, QByteArray> filesOf(const QDir& dir)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

// The kind and link ("kind link") of every hit of the webhook messages received.
QStringList pushedKeys(const QList<FakeRequest>& requests)
{
    QStringList keys;
    for (const FakeRequest& request : requests) {
        for (const QJsonValue& hit : QJsonDocument::fromJson(request.body).object().value(u"hits"_s).toArray())
            keys.append(hit[u"kind"_s].toString() + u' ' + hit[u"link"_s].toString());
    }
    keys.sort();
    return keys;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

void startProgram(QProcess& program, const QString& dataDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // Anything but the fixture server goes to a closed local port, never out of the machine.
    environment.insert(u"http_proxy"_s, u"http://127.0.0.1:9"_s);
    environment.insert(u"https_proxy"_s, u"http://127.0.0.1:9"_s);
    environment.insert(u"no_proxy"_s, u"127.0.0.1,localhost"_s);
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(programPath(), {u"--data-dir"_s, dataDir});
}

// QProcess::kill sends SIGKILL: the process gets no chance to finish anything.
void killHard(QProcess& process)
{
    process.kill();
    process.waitForFinished(30000);
}

// A data directory whose boards, service and news are the fixture forum's, searching titles and contents only.
void writeDataDirectory(const QDir& dir, const FakeWeb& web, const GrowingForum& forum)
{
    const ConfigFiles files(dir.path());
    AppSettings settings;
    settings.serverUrl = web.url(u"/yq"_s);
    settings.displayWindow = DisplayWindow::Today;
    settings.redMarking = true;
    settings.titleSearch = true;
    settings.contentSearch = true;
    settings.searchEngineSwitch = u"0"_s;
    settings.searchEngineSwitch2 = u"0"_s;
    QVERIFY(files.writeSites(forum.siteLines()));
    QVERIFY(files.writeRules(keywordRules));
    QVERIFY(files.writeParameters(parameterLinesOf(settings)));
    QVERIFY(files.writeSearchSwitches(searchSwitchLinesOf(settings)));
    QVERIFY(files.writeMicroblogKeywords({u"市长"_s}));
    QVERIFY(files.writeMicroblogPages(
        {formatSiteRecord({u"本地微博"_s, web.url(u"/mb/hall"_s), web.baseUrl(), u"本地微博"_s})}));
    QSettings ini(dir.filePath(BuiltinSettings::fileName()), QSettings::IniFormat);
    ini.setValue(u"service/base"_s, web.url(u"/yq"_s));
    // The search engine's own links are never hits, so it must not share the boards' host.
    ini.setValue(u"search/engine"_s, u"http://localhost:%1"_s.arg(web.port()));
    ini.setValue(u"news/home"_s, web.url(u"/news/"_s));
}

QStringList configurationFileNames()
{
    return {ConfigFiles::sitesFile(),      ConfigFiles::microblogPagesFile(),
            ConfigFiles::rulesFile(),      ConfigFiles::microblogKeywordsFile(),
            ConfigFiles::parametersFile(), ConfigFiles::searchSwitchesFile(),
            BuiltinSettings::fileName()};
}

QMap<QString, QByteArray> configurationFilesOf(const QDir& dir)
{
    QMap<QString, QByteArray> files = filesOf(dir);
    for (const QString& name : files.keys()) {
        if (!configurationFileNames().contains(name))
            files.remove(name);
    }
    return files;
}

QStringList doubledLinks(const DatabaseReader& database)
{
    const QMap<QString, int> rows =
        DatabaseReader::settled<QMap<QString, int>>([&database] { return database.rowsPerLink(); });
    QStringList doubled;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        if (row.value() > 1)
            doubled << row.key();
    }
    return doubled;
}

QString linkList(const QSet<QString>& links)
{
    QStringList sorted = links.values();
    sorted.sort();
    return sorted.join(u' ');
}

// QSaveFile links its finished file under a temporary name, "<file>.XXXXXX", just before it renames it over the
// old one: a kill between the two leaves that name behind, holding the whole new content.
bool isSavingLeftover(const QString& name, const QByteArray& bytes, const QMap<QString, QByteArray> (&contents)[2])
{
    const QString savedName = name.chopped(7);
    return name.size() > 7 && name.at(name.size() - 7) == u'.' && contents[0].contains(savedName) &&
           (bytes == contents[0].value(savedName) || bytes == contents[1].value(savedName));
}

} // namespace

void TestCrashSafety::initTestCase()
{
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("VESTREL_KILL9_ROUNDS", &ok);
    if (ok && rounds > 0)
        m_rounds = rounds;
    const quint32 seed = qEnvironmentVariableIsSet("VESTREL_KILL9_SEED")
                             ? quint32(qEnvironmentVariable("VESTREL_KILL9_SEED").toUInt())
                             : QRandomGenerator::global()->generate();
    m_random.seed(seed);
    qInfo("kill9: seed %u (VESTREL_KILL9_SEED=%u replays the choices), %d rounds", seed, seed, m_rounds);
}

// Each round starts the program on the same data directory and kills it a random moment after it has taken a
// hit or two (or, now and then, none) since its start; a round of no growth ends with a kill all the same. Then a last
// run, started on the empty lock file that a kill during the lock's creation leaves, takes in every post and ends in
// order.
void TestCrashSafety::hitsSurviveKillsOfTheProgram()
{
    FakeWeb web;
    GrowingForum forum(web);
    forum.addPosts(6);
    QTemporaryDir root;
    const QDir dir(root.filePath(u"data"_s));
    QVERIFY(QDir().mkpath(dir.path()));
    writeDataDirectory(dir, web, forum);
    const QMap<QString, QByteArray> configurationBefore = configurationFilesOf(dir);
    const DatabaseReader database(dir.filePath(ResultsDatabase::fileName()));
    const auto storedCount = [&database] { return DatabaseReader::settled<int>([&] { return database.hitCount(); }); };
    const QByteArray firstBoard = forumBoards[0].listPath;

    QElapsedTimer wall;
    wall.start();
    int killsDuringIntake = 0;
    for (int round = 0; round < m_rounds; ++round) {
        if (round > 0)
            forum.addPosts(3);
        // One kill in five comes early, at the start of the walk; the others once one or two hits are stored.
        const int growth = m_random.bounded(5) == 0 ? 0 : 1 + int(m_random.bounded(2));
        const int delayMs = int(m_random.bounded(800));
        const int storedBefore = storedCount();
        web.clearRequests();

        QProcess program;
        QElapsedTimer clock;
        clock.start();
        startProgram(program, dir.path());
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        const auto ended = [&program] { return program.state() != QProcess::Running; };
        QVERIFY2(waitUntil([&] { return !web.requestsTo(firstBoard).isEmpty() || ended(); }, 30000),
                 qPrintable(u"round %1: the board walk did not begin"_s.arg(round)));
        waitUntil([&] { return database.hitCount().value_or(0) >= storedBefore + growth || ended(); }, 8000);
        QTest::qWait(delayMs);
        QVERIFY2(!ended(),
                 qPrintable(u"round %1: the program ended by itself (status %2)"_s.arg(round).arg(program.exitCode())));
        killHard(program);
        const qint64 killedAtMs = clock.elapsed();

        const int storedAfter = storedCount();
        const int shown = int(forum.shownHitLinks().size());
        const bool duringIntake = storedAfter > storedBefore && storedAfter < shown;
        killsDuringIntake += duringIntake ? 1 : 0;
        qInfo("kill9: round %d: killed %lld ms after the start; hits stored %d -> %d of %d shown%s", round, killedAtMs,
              storedBefore, storedAfter, shown, duringIntake ? " (during intake)" : "");
        const QStringList doubled = doubledLinks(database);
        QVERIFY2(doubled.isEmpty(), qPrintable(u"round %1: stored twice: "_s.arg(round) + doubled.join(u' ')));
        QCOMPARE(DatabaseReader::settled<QString>([&] { return database.integrity(); }), u"ok"_s);
    }

    const QSet<QString> expected = forum.allHitLinks();
    QFile lock(dir.filePath(Product::title() + u".lock"_s));
    QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lock.close();
    web.clearRequests();
    QProcess program;
    startProgram(program, dir.path());
    QVERIFY(program.waitForStarted());
    const auto storedLinks = [&database] {
        const QMap<QString, int> rows = database.rowsPerLink().value_or(QMap<QString, int>());
        return QSet<QString>(rows.keyBegin(), rows.keyEnd());
    };
    // The run is done once it has walked every board again and every hit is stored, whichever comes last.
    const auto walked = [&web] {
        return std::all_of(std::begin(forumBoards), std::end(forumBoards),
                           [&web](const ForumBoard& board) { return !web.requestsTo(board.listPath).isEmpty(); });
    };
    // The last run may take as long as the content search needs to read every post page once.
    const int lastRunMs = 60000 + 1000 * int(forum.postCount());
    const bool complete = waitUntil(
        [&] { return (walked() && storedLinks().contains(expected)) || program.state() != QProcess::Running; },
        lastRunMs);
    QVERIFY2(program.state() == QProcess::Running, "the last run ended by itself");
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(complete, qPrintable(u"never stored: "_s + linkList(expected - storedLinks())));

    const QString integrity = DatabaseReader::settled<QString>([&] { return database.integrity(); });
    QCOMPARE(integrity, u"ok"_s);
    const QStringList doubled = doubledLinks(database);
    QVERIFY2(doubled.isEmpty(), qPrintable(u"stored twice: "_s + doubled.join(u' ')));
    QVERIFY2(storedLinks() == expected, qPrintable(u"stored but no hit: "_s + linkList(storedLinks() - expected)));
    const int stored = storedCount();

    QCOMPARE(configurationFilesOf(dir), configurationBefore);
    const BaseLoad load = ConfigFiles(dir.path()).getbase(web.url(u"/yq"_s));
    QCOMPARE(load.messages, QStringList());
    QCOMPARE(load.config.siteLines, forum.siteLines());
    QCOMPARE(load.config.ruleLines, keywordRules);
    QCOMPARE(BuiltinSettings::load(dir.path()).serviceBase, web.url(u"/yq"_s));
    qInfo("kill9: rounds %d, kills during intake %d, hits expected %d, stored %d (each once), integrity %s, "
          "wall %lld ms",
          m_rounds, killsDuringIntake, int(expected.size()), stored, qPrintable(integrity), wall.elapsed());
}

// The saver rewrites all six configuration files through the run's ConfigStore, alternating two contents, and is
// killed at a random moment while it does: each file must hold one of the two contents whole, and nothing else may
// be left beside them but a saved file under its temporary name.
void TestCrashSafety::configurationFilesSurviveKillsWhileSaving()
{
    QTemporaryDir root;
    QDir dir(root.path());
    const SavedConfiguration first = savedConfiguration(0);
    const ConfigFiles files(dir.path());
    QVERIFY(files.writeRules(first.rules) && files.writeSites(first.sites) &&
            files.writeMicroblogKeywords(first.microblogKeywords) && files.writeMicroblogPages(first.microblogPages) &&
            files.writeParameters(parameterLinesOf(first.settings)) &&
            files.writeSearchSwitches(searchSwitchLinesOf(first.settings)));
    const QMap<QString, QByteArray> contents[] = {first.fileBytes(), savedConfiguration(1).fileBytes()};
    QCOMPARE(filesOf(dir), contents[0]);

    const int kills = 5 * m_rounds;
    int mixed = 0;
    int completedSaves = 0;
    int leftovers = 0;
    for (int attempt = 0; attempt < kills; ++attempt) {
        QProcess saver;
        saver.start(QStringLiteral(VESTREL_CONFIG_SAVER), {dir.path()});
        QVERIFY(waitUntil([&] { return saver.canReadLine() || saver.state() == QProcess::NotRunning; }, 30000));
        QCOMPARE(saver.readLine(), QByteArray("saving\n"));
        QTest::qWait(int(m_random.bounded(40)));
        QVERIFY2(saver.state() == QProcess::Running, saver.readAllStandardError().constData());
        killHard(saver);
        completedSaves += int(saver.readAllStandardOutput().count('\n'));

        QMap<QString, QByteArray> found = filesOf(dir);
        for (const QString& name : found.keys()) {
            if (!contents[0].contains(name)) {
                QVERIFY2(isSavingLeftover(name, found.value(name), contents),
                         qPrintable(u"kill %1 left %2 behind"_s.arg(attempt).arg(name)));
                QVERIFY(dir.remove(name));
                found.remove(name);
                ++leftovers;
            }
        }
        QCOMPARE(found.keys(), contents[0].keys());
        QSet<int> versions;
        for (auto file = found.cbegin(); file != found.cend(); ++file) {
            const int version = file.value() == contents[0].value(file.key())   ? 0
                                : file.value() == contents[1].value(file.key()) ? 1
                                                                                : -1;
            QVERIFY2(
                version >= 0,
                qPrintable(u"kill %1: %2 is torn (%3 bytes)"_s.arg(attempt).arg(file.key()).arg(file.value().size())));
            versions.insert(version);
        }
        mixed += versions.size() > 1 ? 1 : 0;
    }
    qInfo("kill9: config kills %d, %d of them between the files of one save, %d whole saves before them, no file "
          "torn, %d left a whole new file under its temporary name",
          kills, mixed, completedSaves, leftovers);
}

// The program stores hits while the webhook refuses every message, and is killed before any was delivered; started
// again with the webhook taking them, it sends every hit stored, each once.
void TestCrashSafety::pushedHitsSurviveAKillBeforeSending()
{
    FakeWeb web;
    GrowingForum forum(web);
    forum.addPosts(8);
    web.serveForm("/hook", FakeReply::error(500));
    QTemporaryDir root;
    const QDir dir(root.filePath(u"data"_s));
    QVERIFY(QDir().mkpath(dir.path()));
    writeDataDirectory(dir, web, forum);
    QSettings(dir.filePath(BuiltinSettings::fileName()), QSettings::IniFormat)
        .setValue(u"push/webhook"_s, web.url(u"/hook"_s));
    const DatabaseReader database(dir.filePath(ResultsDatabase::fileName()));
    const auto waiting = [&database] { return database.outboxKeys(u"0"_s).value_or(QStringList()); };

    QProcess first;
    startProgram(first, dir.path());
    QVERIFY2(first.waitForStarted(), qPrintable(first.errorString()));
    QVERIFY2(waitUntil([&] { return waiting().size() >= 3 && !web.requestsTo("/hook").isEmpty(); }, 60000),
             "no hit waited for the webhook");
    killHard(first);
    const QStringList queued = DatabaseReader::settled<QStringList>([&] { return database.outboxKeys(u"0"_s); });
    QVERIFY(queued.size() >= 3);

    web.clearRequests();
    web.serveForm("/hook", FakeReply::page("ok", "text/plain"));
    QProcess second;
    startProgram(second, dir.path());
    QVERIFY(second.waitForStarted());
    const bool drained = waitUntil(
        [&] {
            const std::optional<QStringList> left = database.outboxKeys(u"0"_s);
            return (left && left->isEmpty() && pushedKeys(web.requestsTo("/hook")).size() >= queued.size()) ||
                   second.state() != QProcess::Running;
        },
        90000);
    QVERIFY2(second.state() == QProcess::Running, "the second run ended by itself");
    ::kill(pid_t(second.processId()), SIGTERM);
    QVERIFY(second.waitForFinished(30000));
    QVERIFY2(drained, qPrintable(u"still waiting: "_s + waiting().join(u", ")));

    const QStringList sent = DatabaseReader::settled<QStringList>([&] { return database.outboxKeys(u"1"_s); });
    const QStringList delivered = pushedKeys(web.requestsTo("/hook"));
    QCOMPARE(QSet<QString>(delivered.begin(), delivered.end()).size(), delivered.size());
    for (const QString& key : queued + sent)
        QVERIFY2(delivered.contains(key), qPrintable(key));
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "TestCrashSafety.moc"
