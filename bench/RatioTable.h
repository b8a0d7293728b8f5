// The reporter that keeps every repetition, and the table of figures as ratios to a clear.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace gyrelle::bench {

// What one benchmark measured over its repetitions.
struct Measured {
    std::vector<double> nanosecondsPerIteration;
    std::map<std::string, std::vector<double>> counters;
};

// Prints as usual and keeps every repetition's result, keyed by benchmark name.
class CollectingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    const std::map<std::string, Measured>& results() const { return results_; }

private:
    std::map<std::string, Measured> results_;
};

// Each benchmark is named "surface/case"; "surface/clear" is that surface's unit. Prints each
// case, and each per-tick median and 99th percentile, as a multiple of that clear, with the
// target where there is one.
void printRatioTable(const std::map<std::string, Measured>& results, std::ostream& out);

} // namespace gyrelle::bench
