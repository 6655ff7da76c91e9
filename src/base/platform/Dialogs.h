#pragma once

#include <QString>

// The seam through which every message box and file dialog of the program goes, so tests can script them.
class Dialogs {
public:
    enum class Icon { Information, Question, Error };
    struct Message {
        QString caption;
        QString text;
        Icon icon = Icon::Information;
    };
    struct FileChoice {
        QString caption;
        QString proposedName; // for saving; a path or a bare file name
        QString filter;       // e.g. "*.xlsx"
    };

    virtual ~Dialogs() = default;
    virtual void show(const Message& message) = 0;
    // OK/Cancel; true only for OK.
    virtual bool ask(const Message& message) = 0;
    // Empty when the user cancels.
    virtual QString chooseSaveFile(const FileChoice& choice) = 0;
    virtual QString chooseOpenFile(const FileChoice& choice) = 0;

    // The program's three kinds of box: "提示"/information, "提示"/question with OK and Cancel, "错误"/error.
    void inform(const QString& text);
    bool confirm(const QString& text);
    void fail(const QString& text);
};
