#include "PeerTable.h"

#include "Patterns.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace gyrelle::bench {
namespace {

double median(std::vector<double> values) {
    return percentile(values, 0.5);
}

struct Cell {
    const std::map<std::string, Measured>& results;
    std::string size;
    int pen;

    // The median over the repetitions of a counter, in fills of this size; NaN when not run.
    double inFills(const std::string& who, const std::string& counter) const {
        const auto unit = results.find(size + "/fill");
        const auto found = results.find(size + " width " + std::to_string(pen) + "/" + who);
        if (unit == results.end() || found == results.end() ||
            found->second.counters.count(counter) == 0) {
            return NAN;
        }
        return median(found->second.counters.at(counter)) /
               median(unit->second.nanosecondsPerIteration);
    }
};

void printTarget(std::ostream& out, const std::string& label, double value, double target,
                 bool strictly = false) {
    if (std::isnan(value)) {
        return;
    }
    const bool met = strictly ? value < target : value <= target;
    char line[200];
    std::snprintf(line, sizeof line, "%-70s %7.3f   target %s %g: %s\n", label.c_str(), value,
                  strictly ? "<" : "<=", target, met ? "met" : "NOT MET");
    out << line;
}

} // namespace

void printPeerTable(const std::map<std::string, Measured>& results, std::ostream& out) {
    const char* sizes[] = {"1280x720", "1920x1080", "3840x2160", "7680x4320"};
    const int pens[] = {1, 3, 17};
    std::vector<Cell> cells;
    for (const char* size : sizes) {
        if (results.count(std::string("peers ") + size + "/fill") == 0) {
            continue;
        }
        for (const int pen : pens) {
            cells.push_back({results, std::string("peers ") + size, pen});
        }
    }
    if (cells.empty()) {
        return;
    }
    out << "\nThe same seeded ticks, in memset fills of the whole image (median of the "
           "repetitions)\n";
    out << "size       width | median tick: gyrelle  qpainter    cairo    floor | gyrelle / floor"
           "  / cairo | mean tick: gyrelle    floor | clear: gyrelle  floor\n";
    for (const Cell& cell : cells) {
        const double gyrelle = cell.inFills("gyrelle", "tick_median_ns");
        const double floor = cell.inFills("floor", "tick_median_ns");
        const double cairo = cell.inFills("cairo", "tick_median_ns");
        char line[240];
        std::snprintf(
            line, sizeof line,
            "%-10s %5d | %20.3f %9.3f %8.3f %8.3f | %15.2f %8.2f | %18.3f %8.3f | %14.2f %6.2f\n",
            cell.size.substr(6).c_str(), cell.pen, gyrelle,
            cell.inFills("qpainter", "tick_median_ns"), cairo, floor, gyrelle / floor,
            gyrelle / cairo, cell.inFills("gyrelle", "tick_mean_ns"),
            cell.inFills("floor", "tick_mean_ns"), cell.inFills("gyrelle", "clear_median_ns"),
            cell.inFills("floor", "clear_median_ns"));
        out << line;
    }
    out << "(\"clear\": Gyrelle's clear after ten patterns, and the floor's, the unit's memset of "
           "the "
           "whole image, timed among the ticks)\n";
    for (const Cell& cell : cells) {
        const std::string name = cell.size.substr(6) + ", width " + std::to_string(cell.pen);
        const double gyrelle = cell.inFills("gyrelle", "tick_median_ns");
        const double toFloor = gyrelle / cell.inFills("floor", "tick_median_ns");
        const double toCairo = gyrelle / cell.inFills("cairo", "tick_median_ns");
        const bool small = cell.size.ends_with("720") || cell.size.ends_with("1080");
        if (cell.pen == 1) {
            printTarget(out, "median tick against the floor, " + name, toFloor, 1.3);
        } else {
            if (small) {
                printTarget(out, "median tick against the floor, " + name, toFloor, 4);
            }
            if (cell.size.ends_with("4320")) {
                printTarget(out, "median tick against cairo, " + name, toCairo, 1, true);
            } else {
                printTarget(out, "median tick against cairo, " + name, toCairo, 0.5);
            }
        }
        if (cell.pen == 1 && cell.size.ends_with("1920x1080")) {
            printTarget(out, "the clear after ten patterns, in fills, " + name,
                        cell.inFills("gyrelle", "clear_median_ns"), 1.0);
            printTarget(out, "mean tick, clears included, in fills, " + name,
                        cell.inFills("gyrelle", "tick_mean_ns"), 0.45);
        }
    }
}

} // namespace gyrelle::bench
