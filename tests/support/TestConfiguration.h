#pragma once

#include "base/work/Snapshot.h"
#include "config/ConfigFiles.h"

#include <memory>

// The configuration a test hands to the code under test: each change is published as a new snapshot, the way the
// configuration store publishes an editor's change.
struct TestConfiguration {
    Snapshot<Configuration> snapshot;

    std::shared_ptr<const Configuration> current() const { return snapshot.get(); }
    template <typename Change> void change(Change edit)
    {
        auto next = std::make_shared<Configuration>(*snapshot.get());
        edit(*next);
        snapshot.publish(std::move(next));
    }
    void setRules(QList<KeywordRule> rules)
    {
        change([&rules](Configuration& config) { config.rules = std::move(rules); });
    }
    void setSettings(const AppSettings& settings)
    {
        change([&settings](Configuration& config) { config.settings = settings; });
    }
};
