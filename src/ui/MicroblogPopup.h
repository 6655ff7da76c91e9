#pragma once

#include "ui/AlertPopup.h"

#include <array>

// TForm13 "微博监控消息提示": announces microblog hits.
class MicroblogPopup final : public AlertPopup {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MicroblogPopup)

public:
    MicroblogPopup(AlertCenter& alerts, LinkOpener& links);
    ~MicroblogPopup() override;

private:
    void showAlert(const MicroblogAlertView& view);
    void showLogo(MicroblogService service);

    std::array<QLabel*, 3> m_logos{}; // by MicroblogService
    QLabel* m_text;
    QLabel* m_link;
};
