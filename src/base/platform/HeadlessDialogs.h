#pragma once

#include "base/platform/Dialogs.h"

// The dialogs of a run without a window: nobody is there to answer, so every box is logged and every question gets
// its safe answer: Cancel, and no file.
class HeadlessDialogs final : public Dialogs {
public:
    void show(const Message& message) override;
    bool ask(const Message& message) override;
    QString chooseSaveFile(const FileChoice& choice) override;
    QString chooseOpenFile(const FileChoice& choice) override;
};
