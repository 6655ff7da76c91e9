#pragma once

#include <QString>

// The program's switches from zxtnip5.dat (nine lines) and searchbg.dat (two lines).
// Values here are the start values used when a file cannot be read.
struct AppSettings {
    QString serverUrl;           // line 1: collection server base URL
    QString directSendLine;      // line 2: "xx" off, anything else on
    QString line3;               // line 3: "yy", read and kept only
    QString displayWindow;       // line 4: "1" to "5"
    int redMarking = 1;          // line 5
    int titleSearch = 0;         // line 6
    int contentSearch = 0;       // line 7
    int microblogSearch = 0;     // line 8
    int forumUserSearch = 0;     // line 9
    int noDirectSend = 1;        // 1 exactly when line 2 is "xx"
    QString searchEngineSwitch;  // searchbg.dat line 1
    QString searchEngineSwitch2; // searchbg.dat line 2, stored and read back only

    bool directSending() const { return noDirectSend == 0; }
};
