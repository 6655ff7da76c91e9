/*
 * Tests the category view, which lists one keyword's hits from a results database. Viewing opens a
 * temporary results file, seeds it with SeededRecords against a base link, and builds the view
 * from the database, a service client, a configuration snapshot, settings, scripted dialogs and a
 * link recorder. Tests call gettoday with a keyword text, then read the summary label, the grid
 * rows and the popup menu. Other tests trigger menu actions and check the stored record and the
 * opened links. Each test fixes the clock at noon of SeededRecords::today, so today and yesterday
 * select the same seeded rows on every run.
 */
#include "base/net/PageFetcher.h"
#include "base/platform/Clock.h"
#include "config/BuiltinSettings.h"
#include "model/HitGridModel.h"
#include "service/ServiceClient.h"
#include "store/ResultsDatabase.h"
#include "support/RecordingLinkOpener.h"
#include "support/ScriptedDialogs.h"
#include "support/SeededRecords.h"
#include "support/StoredRows.h"
#include "support/TestConfiguration.h"
#include "windows/CategoryView.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString base = u"http://bbs.example.cn"_s;

// The view on a scratch results file with the seeded records.
struct Viewing {
    QTemporaryDir dir;
    ResultsDatabase database{u"records"_s};
    BuiltinSettings builtin = BuiltinSettings::defaults(dir.path());
    TestConfiguration config;
    ServiceClient service{builtin};
    ScriptedDialogs dialogs;
    RecordingLinkOpener links;
    // Built last from the members above, so everything it refers to already exists.
    CategoryView view{{database, service, config.snapshot, builtin, dialogs, links}};

    Viewing()
    {
        // The file is opened and seeded after the view is built, and before any test calls
        // gettoday.
        database.openOrCreate(QDir(dir.path()).filePath(ResultsDatabase::fileName()));
        SeededRecords::seed(database, base);
    }
    template <typename T> T* child(const char* name) const { return view.findChild<T*>(QLatin1String(name)); }
    QTableView* grid() const { return child<QTableView>("StringGrid1"); }
    QString summary() const { return child<QLabel>("Label1")->text(); }
    // Each row as "title category", the empty last row left out.
    QStringList rows() const
    {
        QStringList lines;
        const QAbstractItemModel* model = grid()->model();
        // The condition row + 1 < rowCount skips the empty last row, so a grid holding only that
        // row yields an empty list.
        for (int row = 0; row + 1 < model->rowCount(); ++row)
            lines << model->index(row, 1).data().toString() + u' ' + model->index(row, 6).data().toString();
        return lines;
    }
    QAction* item(const QString& text) const
    {
        // Unlike actions(), findChildren also reaches the actions under the send-to entry, which
        // the lookups of the send-to targets need.
        for (QAction* action : child<QMenu>("PopupMenu1")->findChildren<QAction*>())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};
} // namespace

class TestCategoryView final : public QObject {
    Q_OBJECT

private slots:
    // Global fetcher setup, run once before any test.
    void initTestCase() { PageFetcher::globalInit(); }
    void init() { Clock::setFixedNow(QDateTime(SeededRecords::today, QTime(12, 0, 0))); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void controlsCarryTheirNamesAndTexts();
    void openingListsTodaysHitsOfTheKeyword();
    void openingWithoutHitsToday();
    void choices_data();
    void choices();
    void rowActionsReachTheRowsOwnRecord();
};

void TestCategoryView::controlsCarryTheirNamesAndTexts()
{
    Viewing viewing;
    QCOMPARE(viewing.view.objectName(), u"TForm11"_s);
    QCOMPARE(viewing.view.windowTitle(), u"分类查看"_s);
    QCOMPARE(viewing.view.size(), QSize(799, 449));
    QCOMPARE(viewing.grid()->geometry(), QRect(0, 24, 798, 390));
    QList<int> widths;
    for (int column = 0; column < viewing.grid()->model()->columnCount(); ++column)
        widths << viewing.grid()->columnWidth(column);
    QCOMPARE(widths, (QList<int>{18, 300, 71, 144, 66, 90, 100}));
    QCOMPARE(viewing.child<QLabel>("Label1")->geometry(), QRect(0, 8, 724, 17));
    QStringList texts;
    for (const QAction* action : viewing.child<QMenu>("PopupMenu1")->actions())
        texts << action->text();
    // The empty texts are separators.
    QCOMPARE(texts, (QStringList{u"查看原帖"_s, QString(), u"发送到"_s, u"保存此贴"_s, QString(), u"取  消"_s}));
    QVERIFY(viewing.item(u"舆情简报"_s) && viewing.item(u"网络服务器"_s));
    QVERIFY(!viewing.item(u"删除此贴"_s));
}

// The ranking's entry is cut before its count; only hits of exactly that keyword text are listed, and a microblog
// hit says so.
void TestCategoryView::openingListsTodaysHitsOfTheKeyword()
{
    Viewing viewing;
    QSignalSpy opened(&viewing.view, &CategoryView::opened);
    viewing.view.gettoday(u"城管(3)"_s);
    QVERIFY(viewing.view.isVisible());
    // Each gettoday call emits opened once.
    QCOMPARE(opened.size(), 1);
    QCOMPARE(viewing.summary(), u"今日监控关键字《城管》 共发现3个帖子,详情如下："_s);
    QCOMPARE(viewing.rows(),
             (QStringList{u"城管执法 ！发现在主题"_s, u"同名帖子 发现在内容"_s, u"同名帖子 微      博"_s}));
    const std::array<std::pair<const char*, QString>, 3> choices{{
        {"radiobutton1", u"只看今天关于《城管》关键字的帖子"_s},
        {"RadioButton3", u"查看昨天关于《城管》关键字的帖子"_s},
        {"RadioButton2", u"查看所有关于《城管》关键字的帖子"_s},
    }};
    for (const auto& [name, caption] : choices) {
        const QRadioButton* button = viewing.child<QRadioButton>(name);
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->isChecked());
    }

    // Opened again for another keyword, no choice stays made.
    viewing.child<QRadioButton>("RadioButton2")->click();
    // The comma-joined text is looked up as one keyword, so nothing matches.
    viewing.view.gettoday(u"城管,拆迁"_s);
    QCOMPARE(viewing.summary(), u"今日监控关键字《城管,拆迁》 共发现0个帖子,详情如下："_s);
    QVERIFY(!viewing.child<QRadioButton>("RadioButton2")->isChecked());
}

void TestCategoryView::openingWithoutHitsToday()
{
    Viewing viewing;
    viewing.view.gettoday(u"拆迁"_s);
    QVERIFY(viewing.view.isVisible());
    QCOMPARE(viewing.summary(), u"今日监控关键字《拆迁》 共发现0个帖子,详情如下："_s);
    // Only the empty row remains, and no dialog is shown.
    QCOMPARE(viewing.grid()->model()->rowCount(), 1);
    QVERIFY(viewing.dialogs.shown.isEmpty());
}

void TestCategoryView::choices_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("today") << u"radiobutton1"_s << u"今天监控关键字《城管》 共发现3个帖子,详情如下："_s
                           << QStringList{u"城管执法 发现在主题"_s, u"同名帖子 ！发现在内容"_s,
                                          u"同名帖子 发现在主题"_s};
    QTest::newRow("yesterday") << u"RadioButton3"_s << u"昨天监控关键字《城管》 共发现1个帖子,详情如下："_s
                               << QStringList{u"昨日城管 发现在主题"_s};
    // The all choice lists five rows across several days, and looks up the single keyword rather
    // than the joined texts.
    QTest::newRow("all, not the joined keyword texts")
        << u"RadioButton2"_s << u"本系统监控关键字《城管》 共发现5个帖子,详情如下："_s
        << QStringList{u"城管执法 发现在主题"_s, u"同名帖子 ！发现在内容"_s, u"同名帖子 发现在主题"_s,
                       u"昨日城管 发现在主题"_s, u"旧帖 ！发现在内容"_s};
}

void TestCategoryView::choices()
{
    QFETCH(QString, button);
    QFETCH(QString, summary);
    QFETCH(QStringList, rows);
    Viewing viewing;
    viewing.view.gettoday(u"城管"_s);
    QTest::mouseClick(viewing.child<QRadioButton>(qPrintable(button)), Qt::LeftButton);
    QCOMPARE(viewing.summary(), summary);
    QCOMPARE(viewing.rows(), rows);
}

// The two posts of one title today are told apart: opening the second marks that one read and opens its link.
void TestCategoryView::rowActionsReachTheRowsOwnRecord()
{
    Viewing viewing;
    // Every record is first marked unread, so the change made by the action can be seen.
    viewing.database.exec(u"update data set 读取否='0'"_s);
    viewing.view.gettoday(u"城管"_s);
    // Row 2 is the second post sharing a title. Its record's link is number 3, while the other
    // post's link is number 2.
    viewing.grid()->setCurrentIndex(viewing.grid()->model()->index(2, 1));
    viewing.item(u"查看原帖"_s)->trigger();
    QCOMPARE(storedText(viewing.database.connection(), SeededRecords::link(base, 3), u"读取否"_s), u"1"_s);
    QCOMPARE(storedText(viewing.database.connection(), SeededRecords::link(base, 2), u"读取否"_s), u"0"_s);
    // Afterwards the grid row's state role reads "0".
    QCOMPARE(viewing.grid()->model()->index(2, 0).data(HitGridModel::RowStateRole).toString(), u"0"_s);
    QCOMPARE(viewing.links.opened, QStringList{SeededRecords::link(base, 3)});

    // Sending to the briefing writes one row into jbzl with that grid row's link and site.
    viewing.item(u"舆情简报"_s)->trigger();
    QSqlQuery query(viewing.database.connection());
    query.exec(u"select 链接,所在网站 from jbzl"_s);
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), SeededRecords::link(base, 3));
    QCOMPARE(query.value(1).toString(), u"天涯论坛"_s);
}

QTEST_MAIN(TestCategoryView)
#include "TestCategoryView.moc"
