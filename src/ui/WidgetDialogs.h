#pragma once

#include "base/platform/Dialogs.h"

class QWidget;

// Message boxes and file dialogs on screen.
class WidgetDialogs final : public Dialogs {
public:
    void setParentWindow(QWidget* parent) { m_parent = parent; }

    void show(const Message& message) override;
    bool ask(const Message& message) override;
    QString chooseSaveFile(const FileChoice& choice) override;
    QString chooseOpenFile(const FileChoice& choice) override;

private:
    QWidget* m_parent = nullptr;
};
