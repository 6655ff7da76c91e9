#pragma once

#include "ui/AlertPopup.h"

// TForm16 "找到指定人": announces posts of watched forum users.
class WatchedUserPopup final : public AlertPopup {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchedUserPopup)

public:
    WatchedUserPopup(AlertCenter& alerts, LinkOpener& links);
    ~WatchedUserPopup() override;

protected:
    void showLinkHovered(bool hovered) override;

private:
    void showAlert(const WatchedUserAlertView& view);

    QLabel* m_user;
    QLabel* m_time;
    QLabel* m_site;
    QLabel* m_title;
};
