#include "ui/NewsTickerLabels.h"

#include "base/platform/LinkOpener.h"
#include "ui/ClickableLabel.h"

#include <QEvent>

using namespace Qt::StringLiterals;

namespace {
constexpr int labelLeft = 488;
constexpr QSize labelSize(289, 17);
const QColor navy(0x00, 0x00, 0x80);
const QColor red(0xFF, 0x00, 0x00);

void setLook(QLabel* label, const QColor& colour, bool underlined)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(underlined);
    label->setFont(font);
}

// 12-pixel navy 宋体 in the old window; the application's CJK face stands in where there is no 宋体.
ClickableLabel* placeLabel(const QString& name, QWidget* strip)
{
    auto* label = new ClickableLabel(strip);
    label->setObjectName(name);
    // Headlines come from a crawled page and are never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setCursor(Qt::PointingHandCursor);
    QFont font(u"宋体"_s);
    font.setPixelSize(12);
    label->setFont(font);
    setLook(label, navy, false);
    return label;
}
} // namespace

NewsTickerLabels::NewsTickerLabels(NewsTicker& ticker, LinkOpener& links, QWidget* strip)
    : QObject(strip)
    , m_ticker(ticker)
    , m_links(links)
    , m_labels{placeLabel(u"DxLabel1"_s, strip), placeLabel(u"DxLabel2"_s, strip)}
{
    connect(&m_ticker, &NewsTicker::labelChanged, this, &NewsTickerLabels::follow);
    for (ClickableLabel* label : m_labels) {
        label->installEventFilter(this);
        connect(label, &ClickableLabel::clicked, this, &NewsTickerLabels::openShownHeadline);
    }
    follow(NewsTicker::Label::DxLabel1);
    follow(NewsTicker::Label::DxLabel2);
}

ClickableLabel* NewsTickerLabels::widget(NewsTicker::Label which) const
{
    return m_labels[which == NewsTicker::Label::DxLabel1 ? 0 : 1];
}

void NewsTickerLabels::follow(NewsTicker::Label which)
{
    const NewsTicker::LabelState& state = m_ticker.label(which);
    ClickableLabel* label = widget(which);
    label->setText(state.caption);
    label->setToolTip(state.hint);
    label->setGeometry(QRect(QPoint(labelLeft, state.top), labelSize));
}

bool NewsTickerLabels::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && event->type() == QEvent::Enter)
        setLook(label, red, true);
    else if (label && event->type() == QEvent::Leave)
        setLook(label, navy, false);
    return QObject::eventFilter(watched, event);
}

void NewsTickerLabels::openShownHeadline()
{
    const QString link = m_ticker.linkToOpen();
    if (!link.isEmpty())
        m_links.open(link);
}
