#include "ui/PostPopup.h"

#include "ui/ClickableLabel.h"
#include "ui/PopupPictures.h"

#include <QCheckBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
constexpr QPoint badgeCorner(224, 2);
} // namespace

PostPopup::PostPopup(AlertCenter& alerts, LinkOpener& links)
    : AlertPopup({"TForm3", "消息提示", AlertKind::Post, RightEdge::Screen}, alerts, links)
{
    addProductTitle();
    m_spokesperson = addLabel("Label4", QRect(2, 26, 14, 78), u"网\n络\n发\n言\n人"_s);
    m_spokesperson->setStyleSheet(u"color: #FF0000;"_s);
    m_spokesperson->hide();
    addPicture(nullptr, badgeCorner, PopupPictures::newPostBadge());
    m_storedBadge = addPicture("Image4", badgeCorner, PopupPictures::storedPostBadge());
    m_storedBadge->hide();
    m_text = addAlertText(QRect(18, 30, 234, 74));
    addSeparator();
    m_newPostIcon = addPicture("Image3", QPoint(4, 108), PopupPictures::newPostIcon());
    ClickableLabel* back = addReturnLink("Label3", QRect(40, 118, 30, 16), u"返回"_s);
    addPauseBox(QRect(74, 115, 80, 20));
    m_oldPostBox = addCheckBox("CheckBox2", QRect(156, 115, 100, 20), u"老贴不再提示"_s);
    showOldPostSwitch();
    addFocusSink();

    connect(back, &ClickableLabel::clicked, this, &PostPopup::returnToMainWindow);
    connect(m_oldPostBox, &QCheckBox::clicked, this,
            [this](bool suppress) { this->alerts().setSuppressOldPosts(suppress); });
    connect(&alerts, &AlertCenter::switchesChanged, this, &PostPopup::showOldPostSwitch);
    connect(&alerts, &AlertCenter::postAlertRaised, this, &PostPopup::showAlert);
}

PostPopup::~PostPopup() = default;

void PostPopup::showAlert(const PostAlertView& view)
{
    const bool newPost = view.picture == PostPicture::NewPost;
    m_newPostIcon->setVisible(newPost);
    m_storedBadge->setVisible(!newPost);
    m_shownText = view.text;
    showLinkHovered(false);
    m_spokesperson->setVisible(view.spokesperson);
    present(view.placement);
}

void PostPopup::showLinkHovered(bool hovered)
{
    m_text->setText(alertTextHtml(m_shownText, hovered));
}

void PostPopup::showOldPostSwitch()
{
    m_oldPostBox->setChecked(alerts().suppressOldPosts());
}

void PostPopup::returnToMainWindow()
{
    const ReturnRows rows = alerts().returnRows();
    emit returnRequested(rows.title, rows.content);
    emit mainWindowRequested();
    hide();
}
