#include "app/RunSettings.h"

#include "base/text/WebAddress.h"
#include "config/ConfigStore.h"

using namespace Qt::StringLiterals;

namespace {
QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}
} // namespace

RunSettings::RunSettings(ConfigStore& config, SearchSwitches& switches, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_switches(switches)
{}

AppSettings RunSettings::current() const
{
    AppSettings settings = m_config.current()->settings;
    settings.titleSearch = m_switches.title;
    settings.contentSearch = m_switches.content;
    settings.microblogSearch = m_switches.microblog;
    settings.forumUserSearch = m_switches.forumUser;
    return settings;
}

template <typename Change> void RunSettings::change(Change change)
{
    AppSettings settings = m_config.current()->settings;
    change(settings);
    m_config.applySettings(settings);
}

void RunSettings::setSearch(SearchKind kind, bool on)
{
    m_switches.of(kind) = on;
    emit searchSwitched(kind, on);
}

void RunSettings::setDirectSending(bool on)
{
    change([on](AppSettings& settings) { settings.directSending = on; });
}

void RunSettings::setRedMarking(bool on)
{
    change([on](AppSettings& settings) { settings.redMarking = on; });
}

void RunSettings::setSearchEngine(bool on)
{
    change([on](AppSettings& settings) { settings.searchEngineSwitch = flag(on); });
}

void RunSettings::setSecondSearchEngine(bool on)
{
    change([on](AppSettings& settings) { settings.searchEngineSwitch2 = flag(on); });
}

void RunSettings::setDisplayWindow(DisplayWindow window)
{
    change([window](AppSettings& settings) { settings.displayWindow = window; });
}

RunSettings::SaveOutcome RunSettings::save(const QString& serverUrl)
{
    if (WebAddress::schemeLength(serverUrl) == 0)
        return SaveOutcome::BadAddress;
    AppSettings settings = current();
    settings.serverUrl = serverUrl;
    return m_config.saveSettings(settings) ? SaveOutcome::Saved : SaveOutcome::WriteFailed;
}
