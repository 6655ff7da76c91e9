/*
 * Shows the stored hits of one keyword text in a grid fed by m_rows, with a summary label above it
 * and three radio choices below it. gettoday opens the window on today's hits and clears the
 * choices. Each choice the user then checks calls gets, which rereads the hits for that day and
 * replaces the rows and the summary. Both reads use the keyword text that gettoday keeps in
 * m_keyword, so gettoday must run before any choice can query. Closing only emits closed.
 */
#include "windows/CategoryView.h"

#include "base/log/LogCategories.h"
#include "store/ResultsDatabase.h"
#include "ui/FormPlacement.h"
#include "windows/DatabaseSteps.h"
#include "windows/StoredHitGrid.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QRadioButton>

using namespace Qt::StringLiterals;
using namespace FormPlacement;
using HitRecords::KeywordDay;

namespace {
// The grid's column widths, handed to StoredHitGrid as they stand.
constexpr StoredHitGrid::ColumnWidths columnWidths{18, 300, 71, 144, 66, 90, 100};

// Object name and left edge of one radio button; buildChoices gives all three the top 426 and the
// width 258.
struct ChoiceSpec {
    const char* name;
    int left;
};
// In the order of KeywordDay: today, yesterday, all.
constexpr std::array<ChoiceSpec, 3> choiceSpecs{{{"radiobutton1", 8}, {"RadioButton3", 272}, {"RadioButton2", 536}}};
} // namespace

// m_actions is given m_rows, which is declared before it and so is already built.
CategoryView::CategoryView(ResultActions::Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_hits(services.database)
    , m_dialogs(services.dialogs)
    , m_actions(m_rows, services)
{
    setObjectName(u"TForm11"_s);
    setWindowTitle(u"分类查看"_s);
    setFixedSize(799, 449);

    m_summary = placeLabel(this, QString(), QRect(0, 8, 724, 17));
    m_summary->setObjectName(u"Label1"_s);
    m_summary->setTextFormat(Qt::PlainText); // the keyword text is the user's
    m_summary->setAlignment(Qt::AlignCenter);
    QFont summaryFont(u"宋体"_s);
    summaryFont.setPixelSize(12);
    summaryFont.setBold(true);
    m_summary->setFont(summaryFont);
    m_summary->setStyleSheet(u"color: #008000;"_s);
    placeReadStateLegend(this, QPoint(598, 10));

    auto* grid = new StoredHitGrid(m_rows, m_actions, StoredHitGrid::MenuKind::KeywordView, columnWidths, this);
    grid->setGeometry(0, 24, 798, 390);
    buildChoices();
}

void CategoryView::buildChoices()
{
    m_choiceGroup = new QButtonGroup(this);
    for (size_t day = 0; day < choiceSpecs.size(); ++day) {
        auto* button = new QRadioButton(this);
        button->setObjectName(QLatin1String(choiceSpecs[day].name));
        button->setGeometry(choiceSpecs[day].left, 426, 258, 17);
        // The button id is its index in choiceSpecs, so idToggled hands over the matching
        // KeywordDay.
        m_choiceGroup->addButton(button, static_cast<int>(day));
        m_choices[day] = button;
    }
    connect(m_choiceGroup, &QButtonGroup::idToggled, this, [this](int day, bool checked) {
        // idToggled also fires for the button being unchecked; acting only on checked runs one
        // query per switch of choice.
        if (checked)
            gets(KeywordDay(day));
    });
}

void CategoryView::gettoday(const QString& keyword)
{
    m_keyword = HitRecords::keywordOfEntry(keyword);
    QList<StoredHit> hits;
    // Unlike gets, a failed read here only logs to lcStore and shows no dialog.
    try {
        hits = HitRecords::keywordHits(m_hits, m_keyword, KeywordDay::Today);
    } catch (const DatabaseError& error) {
        qCWarning(lcStore) << "the keyword view could not read its hits:" << error.what();
        return;
    }
    m_summary->setText(HitRecords::openingSummary(m_keyword, hits.size()));
    m_rows.setHits(std::move(hits), CategoryWording::KeywordViewOpened);
    centreOnScreen(*this);
    showChoices();
    show();
    raise();
    activateWindow();
    emit opened();
}

// Each choice names the keyword; none is chosen yet.
void CategoryView::showChoices()
{
    // An exclusive group keeps one button checked, so unchecking the chosen one needs exclusivity
    // off; the resulting idToggled with checked false runs no query.
    m_choiceGroup->setExclusive(false);
    for (size_t day = 0; day < m_choices.size(); ++day) {
        m_choices[day]->setText(HitRecords::choiceCaption(KeywordDay(day), m_keyword));
        m_choices[day]->setChecked(false);
    }
    m_choiceGroup->setExclusive(true);
}

void CategoryView::gets(KeywordDay day)
{
    QList<StoredHit> hits;
    // On failure the dialog is shown, and the rows and summary keep what they listed before.
    if (!runDatabaseStep(m_dialogs, [&] { hits = HitRecords::keywordHits(m_hits, m_keyword, day); }))
        return;
    m_summary->setText(HitRecords::choiceSummary(day, m_keyword, hits.size()));
    m_rows.setHits(std::move(hits), CategoryWording::KeywordViewChoice);
}

void CategoryView::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}
