// The ratio table: every figure as a multiple of its surface's clear, beside its target.
#include "RatioTable.h"

#include "Patterns.h"

#include <cstdio>
#include <optional>

namespace gyrelle::bench {
namespace {

// The most a figure may cost, in clears of its surface.
const std::map<std::string, double>& targets() {
    // Each key must equal, letter for letter, the label printRow gets, with any ", median tick"
    // suffix; a key that matches no label leaves its row without a target.
    static const std::map<std::string, double> table{
        {"qt 3840x2160/largest, width 17", 6.0},
        {"qt 1920x1080/1000 seeded ticks, median tick", 0.2},
        {"qt 1920x1080/1000 seeded ticks presented by the saver window, median tick", 0.4},
    };
    return table;
}

// Takes a copy because percentile sorts what it is given; the stored results keep their order.
double median(std::vector<double> values) {
    return percentile(values, 0.5);
}

// "qt 1920x1080/clear" gives "qt 1920x1080"; a name without a slash comes back whole.
std::string surfaceOf(const std::string& name) {
    return name.substr(0, name.find('/'));
}

void printRow(std::ostream& out, const std::string& label, double ratio) {
    char line[160];
    const auto target = targets().find(label);
    if (target == targets().end()) {
        std::snprintf(line, sizeof line, "%-76s %9.3f\n", label.c_str(), ratio);
    } else {
        std::snprintf(line, sizeof line, "%-76s %9.3f   target <= %g: %s\n", label.c_str(), ratio,
                      target->second, ratio <= target->second ? "met" : "NOT MET");
    }
    out << line;
}

} // namespace

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Aggregate rows such as the mean would otherwise count as extra repetitions and skew the
        // medians.
        if (run.run_type != Run::RT_Iteration || run.error_occurred) {
            continue;
        }
        Measured& measured = results_[run.run_name.function_name];
        // The adjusted time is per iteration in the run's own unit: for milliseconds the
        // multiplier is 1e3, so the factor is 1e6.
        const double toNanoseconds = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        measured.nanosecondsPerIteration.push_back(run.GetAdjustedRealTime() * toNanoseconds);
        for (const auto& [name, counter] : run.counters) {
            measured.counters[name].push_back(counter.value);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

void printRatioTable(const std::map<std::string, Measured>& results, std::ostream& out) {
    out << "\nCost in full-screen clears of the same surface (median of the repetitions)\n";
    for (const auto& [name, measured] : results) {
        const auto clear = results.find(surfaceOf(name) + "/clear");
        // A surface whose clear was not run has no unit, so its cases are left out; the clear
        // itself would only show 1.
        if (clear == results.end() || clear->first == name) {
            continue;
        }
        const double unit = median(clear->second.nanosecondsPerIteration);
        const auto& counters = measured.counters;
        // An iteration of these benchmarks covers many ticks, so the counters stand in for its
        // time. A benchmark that sets the median must set tick_p99_ns too, or at() throws. With a
        // clear of 500000 ns, a median tick of 100000 ns prints 0.200.
        if (counters.count("tick_median_ns") != 0) {
            printRow(out, name + ", median tick", median(counters.at("tick_median_ns")) / unit);
            printRow(out, name + ", p99 tick", median(counters.at("tick_p99_ns")) / unit);
        } else {
            printRow(out, name, median(measured.nanosecondsPerIteration) / unit);
        }
    }
    for (const auto& [name, measured] : results) {
        if (name.ends_with("/clear")) {
            char line[160];
            std::snprintf(line, sizeof line, "(unit %s: %.3f ms)\n", name.c_str(),
                          median(measured.nanosecondsPerIteration) / 1e6);
            out << line;
        }
    }
}

} // namespace gyrelle::bench
