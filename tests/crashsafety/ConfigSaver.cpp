// Saves the configuration of a data directory over and over until it is killed, as the settings windows save it:
// through the ConfigStore of the run. The saved configuration alternates between savedConfiguration(1) and (0).
// Prints "saving" once the files are loaded, then the number of each configuration as soon as all of it is saved.
// Usage: crashsafety_configsaver DATA_DIR

#include "config/ConfigStore.h"
#include "crashsafety/SavedConfigurations.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
bool save(ConfigStore& store, const SavedConfiguration& config)
{
    return store.saveRules(config.rules) && store.saveSites(config.sites, WalkRestart::KeepPlace) &&
           store.saveMicroblogKeywords(config.microblogKeywords) && store.saveMicroblogPages(config.microblogPages) &&
           store.saveSettings(config.settings);
}

void say(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: crashsafety_configsaver DATA_DIR\n", stderr);
        return 2;
    }
    ConfigStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.load(QStringLiteral("http://127.0.0.1:9")).isEmpty()) {
        std::fputs("crashsafety_configsaver: the configuration did not load whole\n", stderr);
        return 1;
    }
    const SavedConfiguration configs[] = {savedConfiguration(0), savedConfiguration(1)};
    say("saving");
    for (int which = 1;; which = 1 - which) {
        if (!save(store, configs[which])) {
            std::fputs("crashsafety_configsaver: a file could not be saved\n", stderr);
            return 1;
        }
        say(which == 0 ? "0" : "1");
    }
}
