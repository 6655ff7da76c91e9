#pragma once

#include <QString>

// How far back the grids show stored hits at start (zxtnip5.dat line 4, "1" to "5").
enum class DisplayWindow { Today, SinceYesterday, LastThreeDays, LastWeek, LastMonth };

// Days before today that a display window reaches back.
constexpr int daysBack(DisplayWindow window)
{
    constexpr int days[] = {0, 1, 3, 7, 30};
    return days[static_cast<int>(window)];
}

// The program's switches from zxtnip5.dat (nine lines) and searchbg.dat (two lines), read into their types when
// the files are read. Values here are the start values used when a file cannot be read.
struct AppSettings {
    QString serverUrl;                                  // line 1: collection server base URL
    QString directSendLine;                             // line 2: "xx" off, anything else on
    QString line3;                                      // line 3: "yy", read and kept only
    DisplayWindow displayWindow = DisplayWindow::Today; // line 4
    bool redMarking = true;                             // line 5
    bool titleSearch = false;                           // line 6
    bool contentSearch = false;                         // line 7
    bool microblogSearch = false;                       // line 8
    bool forumUserSearch = false;                       // line 9
    bool directSending = false;                         // false exactly when line 2 is "xx"
    QString searchEngineSwitch;                         // searchbg.dat line 1
    QString searchEngineSwitch2;                        // searchbg.dat line 2, stored and read back only
};
