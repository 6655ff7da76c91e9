#include "windows/BriefingPeriodDialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
QString daysText(const BriefingPeriod& period)
{
    return u"（"_s + period.text() + u"）"_s;
}
} // namespace

BriefingPeriodDialog::BriefingPeriodDialog(QDate today, QWidget* parent)
    : QDialog(parent)
    , m_today(today)
    , m_thisWeek(new QRadioButton(u"本周"_s + daysText(BriefingPeriod::thisWeek(today)), this))
    , m_lastWeek(new QRadioButton(u"上周"_s + daysText(BriefingPeriod::lastWeek(today)), this))
    , m_sevenDays(new QRadioButton(u"最近七天"_s + daysText(BriefingPeriod::lastSevenDays(today)), this))
    , m_chosen(new QRadioButton(u"自选"_s, this))
    , m_first(new QDateEdit(BriefingPeriod::thisWeek(today).first, this))
    , m_last(new QDateEdit(today, this))
{
    setObjectName(u"BriefingPeriodDialog"_s);
    setWindowTitle(u"生成本周草稿"_s);
    m_thisWeek->setObjectName(u"thisWeek"_s);
    m_lastWeek->setObjectName(u"lastWeek"_s);
    m_sevenDays->setObjectName(u"sevenDays"_s);
    m_chosen->setObjectName(u"chosenDays"_s);
    m_first->setObjectName(u"firstDay"_s);
    m_last->setObjectName(u"lastDay"_s);
    m_thisWeek->setChecked(true);
    for (QDateEdit* edit : {m_first, m_last}) {
        edit->setDisplayFormat(u"yyyy-MM-dd"_s);
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
        connect(m_chosen, &QRadioButton::toggled, edit, &QWidget::setEnabled);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"草稿的时段："_s, this));
    for (QRadioButton* choice : {m_thisWeek, m_lastWeek, m_sevenDays})
        layout->addWidget(choice);
    auto* days = new QHBoxLayout;
    days->addWidget(m_chosen);
    days->addWidget(m_first);
    days->addWidget(new QLabel(u"至"_s, this));
    days->addWidget(m_last);
    layout->addLayout(days);
    layout->addWidget(new QLabel(u"生成的草稿将替换编辑区中的当前内容。"_s, this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"生成"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"取消"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::optional<BriefingPeriod> BriefingPeriodDialog::period() const
{
    if (m_lastWeek->isChecked())
        return BriefingPeriod::lastWeek(m_today);
    if (m_sevenDays->isChecked())
        return BriefingPeriod::lastSevenDays(m_today);
    if (m_chosen->isChecked()) {
        if (m_first->date() > m_last->date())
            return std::nullopt;
        return BriefingPeriod{m_first->date(), m_last->date()};
    }
    return BriefingPeriod::thisWeek(m_today);
}
