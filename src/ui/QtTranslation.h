#pragma once

class QCoreApplication;

// Qt's own texts, among them the buttons of message boxes and of the file, font and colour dialogs, in Chinese like
// the rest of the program. False, with a log line, when Qt's Chinese translation is not installed: they stay English.
bool installQtChineseTranslation(QCoreApplication& app);
