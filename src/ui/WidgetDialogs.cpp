#include "ui/WidgetDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {
QMessageBox::Icon boxIcon(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::Error:
        return QMessageBox::Critical;
    case Dialogs::Icon::Information:
        break;
    }
    return QMessageBox::Information;
}

int runBox(QWidget* parent, const Dialogs::Message& message, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(boxIcon(message.icon), message.caption, message.text, buttons, parent);
    return box.exec();
}
} // namespace

void WidgetDialogs::show(const Message& message)
{
    runBox(m_parent, message, QMessageBox::Ok);
}

bool WidgetDialogs::ask(const Message& message)
{
    return runBox(m_parent, message, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

QString WidgetDialogs::chooseSaveFile(const FileChoice& choice)
{
    return QFileDialog::getSaveFileName(m_parent, choice.caption, choice.proposedName, choice.filter);
}

QString WidgetDialogs::chooseOpenFile(const FileChoice& choice)
{
    return QFileDialog::getOpenFileName(m_parent, choice.caption, choice.proposedName, choice.filter);
}
