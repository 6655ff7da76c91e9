#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The console output, then for each pair of runs (a measured one and its baseline, by function name) both wall-clock
// times and their ratio.
class PairRatio final : public benchmark::ConsoleReporter {
public:
    struct Pair {
        std::string measured;
        std::string baseline;
        std::string line; // what the measured run is, at the start of its line
    };

    explicit PairRatio(std::vector<Pair> pairs)
        : m_pairs(std::move(pairs))
    {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (!run.error_occurred)
                m_milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(reports);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Pair& pair : m_pairs) {
            if (m_milliseconds.contains(pair.measured) && m_milliseconds.contains(pair.baseline)) {
                const double measured = m_milliseconds.at(pair.measured);
                const double baseline = m_milliseconds.at(pair.baseline);
                std::printf("%s: %.0f ms; baseline %s: %.0f ms; ratio %.2f\n", pair.line.c_str(), measured,
                            pair.baseline.c_str(), baseline, measured / baseline);
            }
        }
    }

private:
    std::vector<Pair> m_pairs;
    std::map<std::string, double> m_milliseconds;
};
