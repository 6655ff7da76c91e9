#include "ui/SideMenu.h"

#include "ui/ClickableLabel.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {
struct EntrySpec {
    const char* name; // the click area's name
    const char* caption;
    const char* glyph;
    int top;
};

constexpr std::array<EntrySpec, SideMenu::EntryCount> entrySpecs{{
    {"Label16", "采集记录", "录", 5},
    {"Label17", "监控微博", "博", 83},
    {"Label18", "监控网址", "网", 162},
    {"Label19", "设置关键字", "词", 241},
    {"Label20", "参数设置", "参", 321},
    {"Label21", "舆情简报", "报", 399},
}};

constexpr int iconSize = 72;

QPixmap entryPicture(const EntrySpec& spec, bool highlighted, bool enabled)
{
    QPixmap picture(iconSize, iconSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, iconSize);
    const QColor top = !enabled      ? QColor(0xD8, 0xDC, 0xE0)
                       : highlighted ? QColor(0x5F, 0xB4, 0xFF)
                                     : QColor(0x3A, 0x86, 0xD4);
    const QColor bottom = !enabled      ? QColor(0xB8, 0xBE, 0xC4)
                          : highlighted ? QColor(0x2F, 0x80, 0xD0)
                                        : QColor(0x1B, 0x5F, 0xA8);
    background.setColorAt(0, top);
    background.setColorAt(1, bottom);
    painter.setPen(highlighted ? QPen(QColor(0xFF, 0xC8, 0x40), 2) : Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(2, 2, iconSize - 4, iconSize - 4), 10, 10);
    painter.setPen(enabled ? Qt::white : QColor(0x80, 0x86, 0x8C));
    QFont font = painter.font();
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 4, iconSize, 42), Qt::AlignCenter, QString::fromUtf8(spec.glyph));
    font.setPixelSize(12);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(QRect(0, 46, iconSize, 20), Qt::AlignCenter, QString::fromUtf8(spec.caption));
    return picture;
}
} // namespace

SideMenu::SideMenu(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMouseTracking(true);
    for (int entry = 0; entry < EntryCount; ++entry) {
        const EntrySpec& spec = entrySpecs[static_cast<size_t>(entry)];
        auto* label = new ClickableLabel(this);
        label->setObjectName(QLatin1String(spec.name));
        label->setGeometry(11, spec.top, iconSize, iconSize);
        label->setToolTip(QString::fromUtf8(spec.caption));
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        connect(label, &ClickableLabel::clicked, this, [this, entry] { emit entryClicked(Entry(entry)); });
        m_entries[static_cast<size_t>(entry)] = label;
        setHighlighted(entry, false);
    }
}

void SideMenu::setEntryEnabled(Entry entry, bool enabled)
{
    m_entries[static_cast<size_t>(entry)]->setEnabled(enabled);
    setHighlighted(entry, false);
}

void SideMenu::restoreAll()
{
    for (int entry = 0; entry < EntryCount; ++entry) {
        if (m_highlighted[static_cast<size_t>(entry)])
            setHighlighted(entry, false);
    }
}

bool SideMenu::isHighlighted(Entry entry) const
{
    return m_highlighted[static_cast<size_t>(entry)];
}

void SideMenu::setHighlighted(int entry, bool highlighted)
{
    ClickableLabel* label = m_entries[static_cast<size_t>(entry)];
    const bool lit = highlighted && label->isEnabled();
    m_highlighted[static_cast<size_t>(entry)] = lit;
    label->setPixmap(entryPicture(entrySpecs[static_cast<size_t>(entry)], lit, label->isEnabled()));
}

bool SideMenu::eventFilter(QObject* watched, QEvent* event)
{
    const auto it = std::find(m_entries.begin(), m_entries.end(), watched);
    if (it != m_entries.end() && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        setHighlighted(int(it - m_entries.begin()), event->type() == QEvent::Enter);
    return QFrame::eventFilter(watched, event);
}
