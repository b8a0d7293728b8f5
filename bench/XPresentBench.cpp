// The present on X as the saver really makes it: the real QtSaver on the xcb platform, against
// the X server named by DISPLAY, each seeded tick drawn into the window's backing store and
// flushed, then waited for until the server has done its part. The figures are ratios to a
// memset-class fill (QImage::fill) of an image of the screen's size, timed in the same run, and
// count the X server's own CPU time, read from /proc.
// Usage: gyrelle_present_bench X-SERVER-PID [TICKS]
#include "OpenSaver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace gyrelle::bench {
namespace {

xcb_connection_t* connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

// Returns once the server has handled every request sent before.
void waitForServer() {
    xcb_connection_t* c = connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// The CPU time of every thread of a process so far, to the nanosecond where the kernel keeps
// schedstat, in nanoseconds.
double processNanoseconds(long pid) {
    double total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        double running = 0;
        if (stat >> running) {
            total += running;
        }
    }
    return total;
}

double ownNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

double fillNanoseconds(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::vector<double> times = timeEach(200, [&] { image.fill(Qt::black); });
    return percentile(times, 0.5);
}

// Until the saver's window is mapped, exposed and painted black once: the store exists, and
// ticks draw into it.
void waitUntilShown(const OpenSaver& open) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QWindow* window = open.saver().windows().front().get();
        if (window != nullptr && window->isExposed()) {
            break;
        }
    }
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

struct Figures {
    double medianWall = 0; // a tick and its present, the server's part waited for
    double meanOwnCpu = 0, meanServerCpu = 0;
    double medianServerCpu = 0;                 // the server's own part of the median tick
    double roundTripWall = 0, roundTripCpu = 0; // what was taken off for the wait
};

constexpr int roundTripCount = 500;
constexpr int rounds = 3;

Figures measure(long serverPid, int ticks) {
    OpenSaver saver;
    waitUntilShown(saver);
    // The wait for the server costs both sides some CPU time too: taken off the ticks'.
    const double ownBefore = ownNanoseconds(), serverBefore = processNanoseconds(serverPid);
    std::vector<double> roundTrips = timeEach(roundTripCount, waitForServer);
    const double ownWait = (ownNanoseconds() - ownBefore) / roundTripCount;
    const double serverWait = (processNanoseconds(serverPid) - serverBefore) / roundTripCount;
    const double roundTrip = percentile(roundTrips, 0.5);
    const double ownStart = ownNanoseconds(), serverStart = processNanoseconds(serverPid);
    // The server's part of each tick too, read between the ticks, outside their timing.
    std::vector<double> walls, serverParts;
    double serverBeforeTick = serverStart, readingCost = 0;
    for (int i = 0; i < ticks; ++i) {
        const auto start = std::chrono::steady_clock::now();
        saver.tickAndPresent();
        QCoreApplication::processEvents();
        waitForServer();
        walls.push_back(
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count());
        const double readStart = ownNanoseconds();
        const double serverNow = processNanoseconds(serverPid);
        serverParts.push_back(serverNow - serverBeforeTick - serverWait);
        serverBeforeTick = serverNow;
        readingCost += ownNanoseconds() - readStart;
    }
    Figures figures;
    figures.medianServerCpu = percentile(serverParts, 0.5);
    figures.meanOwnCpu = (ownNanoseconds() - ownStart - readingCost) / ticks - ownWait;
    figures.meanServerCpu = (processNanoseconds(serverPid) - serverStart) / ticks - serverWait;
    figures.medianWall = percentile(walls, 0.5) - roundTrip;
    figures.roundTripWall = roundTrip;
    figures.roundTripCpu = ownWait + serverWait;
    return figures;
}

} // namespace
} // namespace gyrelle::bench

int main(int argc, char** argv) {
    using namespace gyrelle::bench;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s X-SERVER-PID [TICKS]\n", argv[0]);
        return 2;
    }
    const long serverPid = std::stol(argv[1]);
    const int ticks = argc > 2 ? std::stoi(argv[2]) : seededTicks;
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES")) {
        qputenv("QT_LOGGING_RULES", "default.warning=false");
    }
    QApplication app(argc, argv);
    const QSize size = QGuiApplication::primaryScreen()->size();
    // Rounds of a fresh saver each, the fill timed before and after every round; the figures
    // are the rounds' medians, each round's in the least of its fills.
    std::vector<double> walls, own, server, serverMedian, trips, tripCpu, fills;
    for (int round = 0; round < rounds; ++round) {
        const double fillBefore = fillNanoseconds(size);
        const Figures f = measure(serverPid, ticks);
        const double fill = std::min(fillBefore, fillNanoseconds(size));
        walls.push_back(f.medianWall / fill);
        own.push_back(f.meanOwnCpu / fill);
        server.push_back(f.meanServerCpu / fill);
        serverMedian.push_back(f.medianServerCpu / fill);
        trips.push_back(f.roundTripWall / 1e3);
        tripCpu.push_back(f.roundTripCpu / fill);
        fills.push_back(fill / 1e3);
    }
    const double wall = percentile(walls, 0.5), mine = percentile(own, 0.5);
    const double theirs = percentile(server, 0.5), unit = percentile(fills, 0.5);
    std::printf("present on X, %dx%d, %d seeded ticks, medians of %d rounds; unit: one "
                "QImage::fill, %.1f us (%.1f - %.1f)\n",
                size.width(), size.height(), ticks, rounds, unit, fills.front(), fills.back());
    std::printf("tick plus present on X, median wall (server waited for) %.2f fills (%.2f - "
                "%.2f)   target <= 1.0: %s\n",
                wall, walls.front(), walls.back(), wall <= 1.0 ? "met" : "NOT MET");
    std::printf("  mean CPU a tick: saver %.2f fills + X server %.2f fills = %.2f fills\n", mine,
                theirs, mine + theirs);
    const double serverPart = percentile(serverMedian, 0.5); // sorts them
    std::printf("  the X server's own CPU time in the median tick: %.2f fills (%.2f - %.2f)\n",
                serverPart, serverMedian.front(), serverMedian.back());
    std::printf("  (taken off each tick: one round trip, %.0f us wall and %.2f fills of CPU)\n",
                percentile(trips, 0.5), percentile(tripCpu, 0.5));
    return 0;
}
