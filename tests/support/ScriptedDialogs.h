#pragma once

#include "base/platform/Dialogs.h"

#include <QList>
#include <QStringList>

// Dialogs for tests: records every box shown and answers from a script (OK when the script is empty).
class ScriptedDialogs final : public Dialogs {
public:
    QList<Message> shown;
    QList<bool> answers;   // next answers of ask(), front first
    QStringList fileNames; // next answers of the file dialogs, front first
    QList<FileChoice> choices;

    void show(const Message& message) override { shown.append(message); }
    bool ask(const Message& message) override
    {
        shown.append(message);
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    QString chooseSaveFile(const FileChoice& choice) override { return nextFile(choice); }
    QString chooseOpenFile(const FileChoice& choice) override { return nextFile(choice); }

    QStringList texts() const
    {
        QStringList result;
        for (const Message& message : shown)
            result.append(message.text);
        return result;
    }

private:
    QString nextFile(const FileChoice& choice)
    {
        choices.append(choice);
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
};
