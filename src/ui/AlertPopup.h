#pragma once

#include "alerts/AlertCenter.h"

#include <QWidget>
#include <vector>

class ClickableLabel;
class LinkOpener;
class QCheckBox;
class QLabel;
class QLineEdit;

// The frame shared by the three alert pop-ups: a small white always-on-top window in the bottom-right
// corner of the screen, a text that opens the alert's link when pressed, a "暂停提示" box tied to the
// alert switch, and a way back to the main window.
class AlertPopup : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertPopup)

public:
    static constexpr QSize clientSize{258, 141};

    ~AlertPopup() override;

    // The pop-up sits on top of these when it is placed.
    void stackAbove(std::vector<const QWidget*> lowerPopups);

signals:
    void mainWindowRequested();

protected:
    // Where the right edge lines up: the screen's or the work area's.
    enum class RightEdge { Screen, WorkArea };
    struct Frame {
        const char* objectName;
        const char* caption;
        AlertKind kind;
        RightEdge rightEdge;
    };

    AlertPopup(const Frame& frame, AlertCenter& alerts, LinkOpener& links);

    AlertCenter& alerts() const { return m_alerts; }

    // A null name leaves the control unnamed: it has no name of its own in the program.
    QLabel* addLabel(const char* name, const QRect& bounds, const QString& text = {});
    QLabel* addPicture(const char* name, const QPoint& at, const QPixmap& picture);
    QLabel* addProductTitle();
    // RichEdit1: the alert text, pressed to open the link.
    QLabel* addAlertText(const QRect& bounds);
    void addSeparator();
    ClickableLabel* addReturnLink(const char* name, const QRect& bounds, const QString& text);
    // A return link that brings the main window back and hides the pop-up.
    void addMainWindowLink(const char* name, const QRect& bounds, const QString& text);
    QCheckBox* addCheckBox(const char* name, const QRect& bounds, const QString& text);
    void addPauseBox(const QRect& bounds);
    // An edit box outside the client area that takes the keyboard focus, so no caret shows in the text.
    void addFocusSink();
    // A press on this widget hides the pop-up and opens the alert's link; hovering it calls showLinkHovered.
    void setLinkWidget(QWidget* link);
    virtual void showLinkHovered(bool hovered);

    void present(Placement placement);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeInCorner();
    void followLink();
    void showSwitchState();

    AlertCenter& m_alerts;
    LinkOpener& m_links;
    AlertKind m_kind;
    RightEdge m_rightEdge;
    std::vector<const QWidget*> m_lowerPopups;
    QWidget* m_linkWidget = nullptr;
    QCheckBox* m_pauseBox = nullptr;
    QLineEdit* m_focusSink = nullptr;
};

// The alert texts of the post and microblog pop-ups: navy 12-pixel text, the site name small, grey and
// underlined; red and underlined while the pointer is on it.
QString alertTextHtml(const AlertText& text, bool highlighted);
