#include "ui/WatchedUserPopup.h"

#include "ui/PopupPictures.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
constexpr int captionLeft = 54;
constexpr int valueLeft = 120;
constexpr int valueWidth = 134;
} // namespace

WatchedUserPopup::WatchedUserPopup(AlertCenter& alerts, LinkOpener& links)
    : AlertPopup({"TForm16", "找到指定人", AlertKind::WatchedUser, RightEdge::WorkArea}, alerts, links)
{
    addPicture(nullptr, QPoint(4, 8), PopupPictures::person());
    addLabel(nullptr, QRect(captionLeft, 8, 66, 18), u"发帖人ID："_s);
    m_user = addLabel("Label3", QRect(valueLeft, 4, valueWidth, 24));
    m_user->setAlignment(Qt::AlignCenter);
    m_user->setStyleSheet(u"color: #800000; font-weight: bold; font-size: 16px;"_s);
    addLabel(nullptr, QRect(captionLeft, 30, 66, 18), u"发现时间："_s);
    m_time = addLabel("Label5", QRect(valueLeft, 30, valueWidth, 18));
    addLabel(nullptr, QRect(captionLeft, 50, 66, 18), u"所在网站："_s);
    m_site = addLabel("Label7", QRect(valueLeft, 50, valueWidth, 18));
    // Two lines: a title of up to 25 characters is shown whole.
    m_title = addLabel("Label8", QRect(6, 70, clientSize.width() - 12, 34));
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setStyleSheet(u"color: #000080;"_s);
    setLinkWidget(m_title);
    addSeparator();
    addPicture(nullptr, QPoint(8, 112), PopupPictures::returnIcon());
    // The program gave this link no action; bringing the main window back is what the user expects of it.
    addMainWindowLink("Label4", QRect(36, 118, 30, 16), u"返回"_s);
    addPauseBox(QRect(166, 115, 88, 20));

    connect(&alerts, &AlertCenter::watchedUserAlertRaised, this, &WatchedUserPopup::showAlert);
}

WatchedUserPopup::~WatchedUserPopup() = default;

void WatchedUserPopup::showAlert(const WatchedUserAlertView& view)
{
    m_user->setText(view.user);
    m_time->setText(view.time);
    m_site->setText(view.site);
    m_title->setText(view.title);
    if (view.show)
        present(view.placement);
}

void WatchedUserPopup::showLinkHovered(bool hovered)
{
    QFont font = m_title->font();
    font.setUnderline(hovered);
    m_title->setFont(font);
}
