#pragma once

#include "ui/AlertPopup.h"

// TForm3 "消息提示": announces title and content hits.
class PostPopup final : public AlertPopup {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PostPopup)

public:
    PostPopup(AlertCenter& alerts, LinkOpener& links);
    ~PostPopup() override;

signals:
    // "返回": the main window is to select these rows (0: leave that grid alone) and come back.
    void returnRequested(int titleRow, int contentRow);

protected:
    void showLinkHovered(bool hovered) override;

private:
    void showAlert(const PostAlertView& view);
    void showOldPostSwitch();
    void returnToMainWindow();

    QLabel* m_spokesperson;
    QLabel* m_storedBadge;
    QLabel* m_text;
    QLabel* m_newPostIcon;
    QCheckBox* m_oldPostBox;
    AlertText m_shownText;
};
