// Runs every benchmark and then states each figure as a ratio to one full-screen clear of the
// same surface, measured in the same run: these machines are too noisy for absolute times.
#include "PeerTable.h"
#include "RatioTable.h"

#include <benchmark/benchmark.h>

#include <iostream>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    gyrelle::bench::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    gyrelle::bench::printRatioTable(reporter.results(), std::cout);
    gyrelle::bench::printPeerTable(reporter.results(), std::cout);
    return 0;
}
