#include "ui/MicroblogPopup.h"

#include "ui/PopupPictures.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
struct LogoSpec {
    const char* name;
    MicroblogService service;
};
constexpr LogoSpec logoSpecs[] = {
    {"Image1", MicroblogService::Sina},
    {"Image4", MicroblogService::Tencent},
    {"Image5", MicroblogService::Third},
};
} // namespace

MicroblogPopup::MicroblogPopup(AlertCenter& alerts, LinkOpener& links)
    : AlertPopup({"TForm13", "微博监控消息提示", AlertKind::Microblog, RightEdge::Screen}, alerts, links)
{
    addProductTitle();
    for (const LogoSpec& spec : logoSpecs)
        m_logos[static_cast<std::size_t>(spec.service)] =
            addPicture(spec.name, QPoint(224, 2), PopupPictures::serviceLogo(spec.service));
    showLogo(MicroblogService::Sina);
    m_text = addAlertText(QRect(8, 30, 244, 74));
    m_link = addLabel("Label2", QRect());
    m_link->hide();
    addSeparator();
    addPicture(nullptr, QPoint(8, 112), PopupPictures::returnIcon());
    addMainWindowLink("Label4", QRect(36, 118, 72, 16), u"返回主画面"_s);
    addPauseBox(QRect(166, 115, 88, 20));
    addFocusSink();

    connect(&alerts, &AlertCenter::microblogAlertRaised, this, &MicroblogPopup::showAlert);
}

MicroblogPopup::~MicroblogPopup() = default;

void MicroblogPopup::showAlert(const MicroblogAlertView& view)
{
    m_text->setText(alertTextHtml(view.text, false));
    m_link->setText(view.link);
    if (view.logo)
        showLogo(*view.logo);
    if (view.show)
        present(view.placement);
}

void MicroblogPopup::showLogo(MicroblogService service)
{
    for (std::size_t i = 0; i < m_logos.size(); ++i)
        m_logos[i]->setVisible(i == static_cast<std::size_t>(service));
}
