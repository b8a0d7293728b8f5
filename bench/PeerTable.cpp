// The peers' table: each rasteriser's tick in fills, against the floor and the targets.
#include "PeerTable.h"

#include "Patterns.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace gyrelle::bench {
namespace {

// Takes its values as a copy because percentile sorts in place, and the measured results are
// const.
double median(std::vector<double> values) {
    return percentile(values, 0.5);
}

// One row of the table: a size and a pen width. The size keeps its "peers " prefix, since the
// benchmark names looked up begin with it; printing drops those six characters. The results are
// held by reference, so the map must outlive the cell.
struct Cell {
    const std::map<std::string, Measured>& results;
    std::string size;
    int pen;

    // A counter in each round it was measured in, beside that round's unit; none when not run.
    std::vector<std::pair<double, double>> rounds(const std::string& who,
                                                  const std::string& counter) const {
        std::vector<std::pair<double, double>> found;
        // Rounds are looked up from 1 upwards until either the fill or the run is absent, so a
        // round that follows a gap is not found.
        for (int round = 1;; ++round) {
            const std::string suffix = "/round:" + std::to_string(round);
            const auto unit = results.find(size + "/fill" + suffix);
            const auto run =
                results.find(size + " width " + std::to_string(pen) + "/" + who + suffix);
            if (unit == results.end() || run == results.end()) {
                return found;
            }
            // A run without this counter adds no entry, and the search goes on to the next round.
            if (run->second.counters.count(counter) != 0) {
                found.emplace_back(median(run->second.counters.at(counter)),
                                   median(unit->second.nanosecondsPerIteration));
            }
        }
    }

    // The median over the rounds of a counter, in fills of this size; NaN when not run.
    double inFills(const std::string& who, const std::string& counter) const {
        std::vector<double> fills;
        for (const auto& [value, unit] : rounds(who, counter)) {
            // Dividing within the round, before any median, cancels a slowdown that hits both
            // figures: 300 ns against a fill of 1000 ns gives 0.3, and so does 600 against 2000.
            fills.push_back(value / unit);
        }
        // NaN marks a rasteriser that was not run: the table shows it as such and printTarget
        // leaves its line out.
        return fills.empty() ? NAN : median(fills);
    }

    // The median over the rounds of one rasteriser's median tick over another's.
    double ratio(const std::string& who, const std::string& against) const {
        const auto mine = rounds(who, "tick_median_ns");
        const auto theirs = rounds(against, "tick_median_ns");
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(mine.size(), theirs.size()); ++i) {
            // Nanoseconds are divided directly, since both ticks of a round share the same fill
            // and it would cancel out.
            ratios.push_back(mine[i].first / theirs[i].first);
        }
        return ratios.empty() ? NAN : median(ratios);
    }
};

void printTarget(std::ostream& out, const std::string& label, double value, double target,
                 bool strictly = false) {
    // Comparisons with NaN are false, so without this return a rasteriser that was not run would
    // be reported as a missed target.
    if (std::isnan(value)) {
        return;
    }
    // The two differ only at equality: a ratio of exactly 1 meets "<= 1" but not "< 1".
    const bool met = strictly ? value < target : value <= target;
    char line[200];
    std::snprintf(line, sizeof line, "%-70s %7.3f   target %s %g: %s\n", label.c_str(), value,
                  strictly ? "<" : "<=", target, met ? "met" : "NOT MET");
    out << line;
}

} // namespace

void printPeerTable(const std::map<std::string, Measured>& results, std::ostream& out) {
    // These sizes and pen widths have to match the ones PeerBench.cpp registers, because the names
    // are rebuilt from them. A size registered there but absent here would not be printed.
    const char* sizes[] = {"1280x720", "1920x1080", "3840x2160", "7680x4320"};
    const int pens[] = {1, 3, 17};
    std::vector<Cell> cells;
    for (const char* size : sizes) {
        // The first round's fill stands for the whole size: without that unit no figure can be
        // given in fills, so the size gets no rows.
        if (results.count(std::string("peers ") + size + "/fill/round:1") == 0) {
            continue;
        }
        for (const int pen : pens) {
            cells.push_back({results, std::string("peers ") + size, pen});
        }
    }
    // When no peer size was measured, not even the headings are printed.
    if (cells.empty()) {
        return;
    }
    out << "\nThe same seeded ticks, in memset fills of the whole image, each ratio taken within "
           "a round (medians of the rounds)\n";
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
            cell.inFills("qpainter", "tick_median_ns"), cairo, floor,
            cell.ratio("gyrelle", "floor"), cell.ratio("gyrelle", "cairo"),
            cell.inFills("gyrelle", "tick_mean_ns"), cell.inFills("floor", "tick_mean_ns"),
            cell.inFills("gyrelle", "clear_median_ns"), cell.inFills("floor", "clear_median_ns"));
        out << line;
    }
    out << "(\"clear\": Gyrelle's clear after ten patterns, and the floor's, the unit's memset of "
           "the "
           "whole image, timed among the ticks)\n";
    for (const Cell& cell : cells) {
        const std::string name = cell.size.substr(6) + ", width " + std::to_string(cell.pen);
        const double toFloor = cell.ratio("gyrelle", "floor");
        const double toCairo = cell.ratio("gyrelle", "cairo");
        // The two smaller sizes, 1280x720 and 1920x1080, told apart by the end of the name.
        const bool small = cell.size.ends_with("720") || cell.size.ends_with("1080");
        // A pen of width 1 is held to the floor alone, at every size. Wider pens are held to cairo
        // at every size, and to a looser floor limit of 4 at the two smaller ones.
        if (cell.pen == 1) {
            printTarget(out, "median tick against the floor, " + name, toFloor, 1.3);
        } else {
            if (small) {
                printTarget(out, "median tick against the floor, " + name, toFloor, 4);
            }
            // At the largest size being faster than cairo at all is enough; at the others the tick
            // may take at most half of cairo's time.
            if (cell.size.ends_with("4320")) {
                printTarget(out, "median tick against cairo, " + name, toCairo, 1, true);
            } else {
                printTarget(out, "median tick against cairo, " + name, toCairo, 0.5);
            }
        }
        // The targets that take in the clears are set for this one cell only.
        if (cell.pen == 1 && cell.size.ends_with("1920x1080")) {
            printTarget(out, "the clear after ten patterns, in fills, " + name,
                        cell.inFills("gyrelle", "clear_median_ns"), 1.0);
            printTarget(out, "mean tick, clears included, in fills, " + name,
                        cell.inFills("gyrelle", "tick_mean_ns"), 0.45);
        }
    }
}

} // namespace gyrelle::bench
