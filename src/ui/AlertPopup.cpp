/*
 * Builds an always-on-top alert popup out of widgets placed at fixed positions: labels, pictures,
 * a rich-text alert label, links back to the main window, a pause box and an edit placed outside
 * the visible area that takes focus. The alert label is installed as the link widget; eventFilter
 * takes a press on it, hides the popup and opens AlertCenter's link for this popup's kind when it
 * is a web link. The pause box follows AlertCenter's switch for the kind through switchesChanged.
 * present shows the window before placing it in the bottom-right corner, above the popups passed
 * to stackAbove.
 */
#include "ui/AlertPopup.h"

#include "base/platform/LinkOpener.h"
#include "ui/ClickableLabel.h"
#include "ui/PopupPictures.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {
// Vertical position, in pixels, of the separator picture.
constexpr int separatorTop = 106;
// The window stays on top, and CustomizeWindowHint limits its frame to a title and a close button.
constexpr Qt::WindowFlags popupFlags =
    Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
} // namespace

// A highlighted text is red and underlined, any other is navy; every part is HTML-escaped, and the
// site sits in a smaller grey underlined span between lead and tail, so lead "A", site "B" and
// tail "C" give "A<span …>B</span>C".
QString alertTextHtml(const AlertText& text, bool highlighted)
{
    const QString colour = highlighted ? u"color:#FF0000; text-decoration:underline;"_s : u"color:#000080;"_s;
    return u"<p style=\"margin:0; white-space:pre-wrap; font-size:12px; %1\">%2"
           u"<span style=\"font-size:10pt; color:#808080; text-decoration:underline;\">%3</span>%4</p>"_s.arg(
               colour, text.lead.toHtmlEscaped(), text.site.toHtmlEscaped(), text.tail.toHtmlEscaped());
}

// No parent widget, so the popup is a top-level window of its own.
AlertPopup::AlertPopup(const Frame& frame, AlertCenter& alerts, LinkOpener& links)
    : QWidget(nullptr, popupFlags)
    , m_alerts(alerts)
    , m_links(links)
    , m_kind(frame.kind)
    , m_rightEdge(frame.rightEdge)
{
    setObjectName(QLatin1String(frame.objectName));
    setWindowTitle(QString::fromUtf8(frame.caption));
    setFixedSize(clientSize);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // Keeps the pause box in step when the switch is changed anywhere else.
    connect(&m_alerts, &AlertCenter::switchesChanged, this, &AlertPopup::showSwitchState);
}

AlertPopup::~AlertPopup() = default;

void AlertPopup::stackAbove(std::vector<const QWidget*> lowerPopups)
{
    // The popups are not owned; placeInCorner reads their frame heights every time it runs, so
    // they must still exist then.
    m_lowerPopups = std::move(lowerPopups);
}

QLabel* AlertPopup::addLabel(const char* name, const QRect& bounds, const QString& text)
{
    auto* label = new QLabel(text, this);
    if (name)
        label->setObjectName(QLatin1String(name));
    label->setGeometry(bounds);
    // Titles and user names come from crawled pages: shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* AlertPopup::addPicture(const char* name, const QPoint& at, const QPixmap& picture)
{
    // The label takes exactly the picture's size.
    QLabel* label = addLabel(name, QRect(at, picture.size()));
    label->setPixmap(picture);
    return label;
}

QLabel* AlertPopup::addProductTitle()
{
    QLabel* title = addLabel(nullptr, QRect(0, 4, clientSize.width(), 22), u"Vestrel"_s);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title->setStyleSheet(u"color: #FF0000; font-weight: bold; font-size: 16px;"_s);
    return title;
}

QLabel* AlertPopup::addAlertText(const QRect& bounds)
{
    QLabel* text = addLabel("RichEdit1", bounds);
    // Replaces the plain-text format set by addLabel, since alertTextHtml produces markup.
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    setLinkWidget(text);
    return text;
}

void AlertPopup::addSeparator()
{
    // The separator spans the client width less 6 pixels on each side.
    addPicture(nullptr, QPoint(6, separatorTop), PopupPictures::separator(clientSize.width() - 12));
}

ClickableLabel* AlertPopup::addReturnLink(const char* name, const QRect& bounds, const QString& text)
{
    auto* link = new ClickableLabel(text, this);
    link->setObjectName(QLatin1String(name));
    link->setGeometry(bounds);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(u"color: #000080;"_s);
    return link;
}

void AlertPopup::addMainWindowLink(const char* name, const QRect& bounds, const QString& text)
{
    // The request is emitted before the popup hides.
    connect(addReturnLink(name, bounds, text), &ClickableLabel::clicked, this, [this] {
        emit mainWindowRequested();
        hide();
    });
}

QCheckBox* AlertPopup::addCheckBox(const char* name, const QRect& bounds, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(bounds);
    return box;
}

void AlertPopup::addPauseBox(const QRect& bounds)
{
    m_pauseBox = addCheckBox("CheckBox1", bounds, u"暂停提示"_s);
    // Run after m_pauseBox is set, so the box starts in the current state: checked means alerts
    // are off.
    showSwitchState();
    // clicked, not toggled: a box set from code changes no switch.
    connect(m_pauseBox, &QCheckBox::clicked, this, [this](bool paused) { m_alerts.setAlertsOn(m_kind, !paused); });
}

void AlertPopup::addFocusSink()
{
    m_focusSink = new QLineEdit(this);
    m_focusSink->setObjectName(u"Edit1"_s);
    // Placed to the right of the client area, so it receives focus in present without being seen.
    m_focusSink->setGeometry(clientSize.width() + 20, 0, 20, 20);
}

void AlertPopup::setLinkWidget(QWidget* link)
{
    m_linkWidget = link;
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
}

void AlertPopup::showLinkHovered(bool) {}

void AlertPopup::present(Placement placement)
{
    const bool wasVisible = isVisible();
    // Shown before it is placed: the window frame's size is known only once the window is on screen.
    show();
    // Placement::Always moves the popup every time; otherwise a popup that was already visible
    // keeps its position.
    if (placement == Placement::Always || !wasVisible)
        placeInCorner();
    raise();
    if (m_focusSink)
        m_focusSink->setFocus();
}

void AlertPopup::placeInCorner()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect workArea = screen->availableGeometry();
    // RightEdge::Screen measures from the full screen width, any other value from the work area's
    // width.
    const int right = m_rightEdge == RightEdge::Screen ? screen->geometry().width() : workArea.width();
    // With a work-area height of 1040, a frame height of 200 and one lower popup 180 high, top
    // becomes 1040 − 200 − 180 = 660.
    int top = workArea.height() - frameGeometry().height();
    for (const QWidget* lower : m_lowerPopups)
        top -= lower->frameGeometry().height();
    move(right - frameGeometry().width(), top);
}

void AlertPopup::followLink()
{
    hide();
    // The link is read at click time, so it is the one AlertCenter holds now, not the one it held
    // when the popup was shown.
    const QString link = m_alerts.link(m_kind);
    if (isWebLink(link))
        m_links.open(link);
}

void AlertPopup::showSwitchState()
{
    if (m_pauseBox)
        m_pauseBox->setChecked(!m_alerts.alertsOn(m_kind));
}

bool AlertPopup::eventFilter(QObject* watched, QEvent* event)
{
    // Events for any other watched object go to the base class unchanged.
    if (watched != m_linkWidget)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        followLink();
        // Returning true consumes the press, so the label never receives it.
        return true;
    case QEvent::Enter:
        showLinkHovered(true);
        break;
    case QEvent::Leave:
        showLinkHovered(false);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
