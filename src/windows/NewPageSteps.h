#pragma once

#include "config/SiteListEdits.h"
#include "search/title/SitePageCheck.h"

#include <QObject>
#include <optional>

class QColor;
class QLabel;
class QLineEdit;
class QPushButton;
struct BuiltinSettings;

// The steps of adding a watched page that the site editor and the microblog settings share, over either window's
// boxes: "开始验证" refuses the typed address or checks it by fetching the page off the UI thread; once it passed,
// "确定" makes the line of the name and link prefix the user confirmed. A check holds for the address it tested:
// once the address changes, "确定" waits for a new check.
class NewPageSteps final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewPageSteps)

public:
    struct Boxes {
        QLineEdit* address = nullptr;
        QPushButton* checkButton = nullptr;
        QLabel* checkStatus = nullptr;
        QLineEdit* prefix = nullptr;
        QLineEdit* name = nullptr;
        QPushButton* addButton = nullptr;
    };

    NewPageSteps(Boxes boxes, PageList list, PageReading reading, const BuiltinSettings& builtin, Dialogs& dialogs,
                 QObject* parent);

    // "开始验证": the address in the box is checked unless it is refused against the lines of the list.
    void checkAddress(const QStringList& lines);
    // "确定": the line of the page the boxes describe, or nothing when it is refused (the box focused).
    std::optional<QString> newLine();
    // Empty boxes, no check, the status hidden.
    void clear();
    // A check under way is dropped too: its answer would be about an address no longer in the box.
    void forgetCheck();

private:
    void showPageCheck(const PageCheck& check);
    void showBrokenCheck();
    void backToAddress(const Dialogs::Message& message);
    void showCheckStatus(const QString& text, const QColor& colour);
    void addressEdited();

    Boxes m_boxes;
    PageList m_list;
    Dialogs& m_dialogs;
    PageCheckRunner m_pageCheck;
    QString m_checkedAddress; // the address under check or that passed it, until the address box changes
    QString m_checkedTitle;
};
