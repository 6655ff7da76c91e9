#pragma once

#include "model/AppSettings.h"
#include "model/SearchSwitches.h"

#include <QObject>

class ConfigStore;

// The settings of the parameters window acting on the running program: the search switches through the switches
// the workers read at the top of each pass, the others through the configuration snapshot. None of them outlives
// the run until it is saved.
class RunSettings final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RunSettings)

public:
    enum class SaveOutcome { Saved, BadAddress, WriteFailed };

    RunSettings(ConfigStore& config, SearchSwitches& switches, QObject* parent = nullptr);

    // The settings of the moment, with the search switches as the workers read them.
    AppSettings current() const;

    void setSearch(SearchKind kind, bool on);
    void setDirectSending(bool on);
    void setRedMarking(bool on);
    void setSearchEngine(bool on);       // searchbg.dat line 1
    void setSecondSearchEngine(bool on); // searchbg.dat line 2
    void setDisplayWindow(DisplayWindow window);

    // "保存设置" with the collection server address typed in: refused unless it begins with "http://" or
    // "https://".
    SaveOutcome save(const QString& serverUrl);

signals:
    void searchSwitched(SearchKind kind, bool on);

private:
    template <typename Change> void change(Change change);

    ConfigStore& m_config;
    SearchSwitches& m_switches;
};
