#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

// The console output, then the time per page byte (each run's "pageBytes" counter) of every run whose name begins
// with a prefix, against that of a baseline run of the same program: a hostile page walked as fast per byte as an
// ordinary one shows a walk that stays linear.
class PerByteRatio : public benchmark::ConsoleReporter {
public:
    PerByteRatio(std::string baseline, std::string measured)
        : m_baseline(std::move(baseline))
        , m_measured(std::move(measured))
    {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            const auto bytes = run.counters.find("pageBytes");
            if (!run.error_occurred && bytes != run.counters.end())
                m_perByte[run.benchmark_name()] = run.GetAdjustedRealTime() / bytes->second.value;
        }
        ConsoleReporter::ReportRuns(reports);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (!m_perByte.contains(m_baseline))
            return;
        for (const auto& [name, perByte] : m_perByte) {
            if (name.starts_with(m_measured))
                std::printf("%s: time per byte / %s's = %.2f\n", name.c_str(), m_baseline.c_str(),
                            perByte / m_perByte.at(m_baseline));
        }
    }

private:
    std::string m_baseline;
    std::string m_measured;
    std::map<std::string, double> m_perByte;
};
