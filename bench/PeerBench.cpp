// Gyrelle's rasteriser beside its peers and the floor, in one run on the same seeded ticks: at
// each size, a memset of the whole image (the unit), Gyrelle's surface as the saver draws on
// it, QPainter (cosmetic pen, aliased, round caps and joins), cairo (not antialiased, round
// caps and joins) and the floor (storing just the pixels each tick sets, from precomputed row
// spans). The peers draw each chain as one polyline, from points mapped to device pixels
// beforehand; Gyrelle maps the logical points itself.
#include "Patterns.h"
#include "PeerTicks.h"

#include "raster/PixelSurface.h"
#include "saver/ScreenerDesign.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <numeric>
#include <string>
#include <tuple>

#if GYRELLE_BENCH_QT
#include <QImage>
#include <QPainter>
#endif
#if GYRELLE_BENCH_CAIRO
#include <cairo.h>
#endif

namespace gyrelle::bench {
namespace {

struct Size {
    int width, height;
};
constexpr Size sizes[] = {{1280, 720}, {1920, 1080}, {3840, 2160}, {7680, 4320}};
constexpr int penWidths[] = {1, 3, 17};

// An image of the size, every page touched, black.
struct Image {
    explicit Image(Size size)
        : width(size.width), height(size.height),
          pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xff000000u) {}
    int width, height;
    std::vector<std::uint32_t> pixels;
};

// Times each of the recorded ticks; `tick(i)` draws tick i.
template <typename Tick> void timeRecorded(benchmark::State& state, Tick&& tick) {
    const auto& ticks = recordedTicks();
    std::vector<double> times;
    for (auto _ : state) {
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            tick(i);
            const auto stop = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
        }
    }
    state.counters["tick_mean_ns"] =
        std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
    state.counters["tick_median_ns"] = percentile(times, 0.5);
}

void fill(benchmark::State& state, Size size) {
    Image image(size);
    for (auto _ : state) {
        std::memset(image.pixels.data(), 0, image.pixels.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(image.pixels.data());
        benchmark::ClobberMemory();
    }
}

// As the saver draws: the clear, the dot and the chain in batches of 256 points (as the tracer
// hands them over), and the taking of the changes.
void gyrelle(benchmark::State& state, Size size, int penWidth) {
    Image image(size);
    PixelSurface surface(image.pixels.data(), image.width, image.height, image.width, 1,
                         screenerDesign.backColor);
    surface.setDrawWidth(penWidth);
    surface.clearAll();
    const auto& ticks = recordedTicks();
    std::vector<double> clears;
    timeRecorded(state, [&](std::size_t i) {
        surface.setScale(-10, -10, 10, 10);
        if (ticks[i].clears) {
            const auto start = std::chrono::steady_clock::now();
            surface.clear();
            const auto stop = std::chrono::steady_clock::now();
            clears.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
        }
        for (const Stroke& stroke : ticks[i].strokes) {
            surface.plotPoint(stroke.points[0].x, stroke.points[0].y, stroke.color);
            const auto rest = std::span(stroke.points).subspan(1);
            for (std::size_t at = 0; at < rest.size(); at += 256) {
                surface.linesTo(rest.subspan(at, std::min<std::size_t>(256, rest.size() - at)),
                                stroke.color);
            }
        }
        benchmark::DoNotOptimize(surface.takeChanged());
    });
    // The clear after ten patterns; the very first clear of the run fills the whole image.
    clears.erase(clears.begin());
    state.counters["clear_median_ns"] = percentile(clears, 0.5);
    benchmark::DoNotOptimize(image.pixels.data());
}

// Worked out once a run for each cell: the repetitions store the same spans.
const std::vector<FloorTick>& cachedFloor(Size size, int penWidth) {
    static std::map<std::tuple<int, int, int>, std::vector<FloorTick>> cache;
    const auto key = std::make_tuple(size.width, size.height, penWidth);
    auto found = cache.find(key);
    if (found == cache.end()) {
        found = cache.emplace(key, floorTicks(size.width, size.height, penWidth)).first;
    }
    return found->second;
}

void floorOf(benchmark::State& state, Size size, int penWidth) {
    Image image(size);
    const std::vector<FloorTick>& floor = cachedFloor(size, penWidth);
    std::uint32_t* const pixels = image.pixels.data();
    const auto store = [&](const std::vector<Span>& spans) {
        for (const Span& span : spans) {
            std::fill_n(pixels + static_cast<std::ptrdiff_t>(span.y) * size.width + span.x,
                        span.length, span.pixel);
        }
    };
    std::vector<double> clears;
    timeRecorded(state, [&](std::size_t i) {
        if (floor[i].clears) {
            const auto start = std::chrono::steady_clock::now();
            std::memset(pixels, 0, image.pixels.size() * sizeof(std::uint32_t));
            benchmark::ClobberMemory();
            const auto stop = std::chrono::steady_clock::now();
            clears.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
        }
        store(floor[i].drawn);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    });
    // The memset among the ticks, where the caches hold what the ticks left there.
    clears.erase(clears.begin());
    state.counters["clear_median_ns"] = percentile(clears, 0.5);
}

#if GYRELLE_BENCH_QT
void qpainter(benchmark::State& state, Size size, int penWidth) {
    Image image(size);
    QImage target(reinterpret_cast<uchar*>(image.pixels.data()), size.width, size.height,
                  size.width * 4, QImage::Format_RGB32);
    std::vector<std::vector<std::vector<QPointF>>> ticks;
    for (const RecordedTick& tick : recordedTicks()) {
        auto& strokes = ticks.emplace_back();
        for (const auto& points : devicePoints(tick, size.width, size.height)) {
            auto& out = strokes.emplace_back();
            for (const DevicePoint& p : points) {
                out.emplace_back(p.x, p.y);
            }
        }
    }
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const auto& recorded = recordedTicks();
    timeRecorded(state, [&](std::size_t i) {
        if (recorded[i].clears) {
            painter.fillRect(target.rect(), Qt::black);
        }
        for (std::size_t s = 0; s < ticks[i].size(); ++s) {
            const Color c = recorded[i].strokes[s].color;
            QPen pen(QColor(c.red, c.green, c.blue), penWidth, Qt::SolidLine, Qt::RoundCap,
                     Qt::RoundJoin);
            pen.setCosmetic(true);
            painter.setPen(pen);
            const auto& points = ticks[i][s];
            if (points.size() == 1) {
                painter.drawPoint(points[0]);
            } else {
                painter.drawPolyline(points.data(), static_cast<int>(points.size()));
            }
        }
        benchmark::DoNotOptimize(target.constBits());
        benchmark::ClobberMemory();
    });
}
#endif

#if GYRELLE_BENCH_CAIRO
void cairo(benchmark::State& state, Size size, int penWidth) {
    Image image(size);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_RGB24, size.width,
        size.height, size.width * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, penWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    std::vector<std::vector<std::vector<DevicePoint>>> ticks;
    for (const RecordedTick& tick : recordedTicks()) {
        ticks.push_back(devicePoints(tick, size.width, size.height));
    }
    const auto& recorded = recordedTicks();
    timeRecorded(state, [&](std::size_t i) {
        if (recorded[i].clears) {
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
        for (std::size_t s = 0; s < ticks[i].size(); ++s) {
            const Color c = recorded[i].strokes[s].color;
            cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
            const auto& points = ticks[i][s];
            cairo_move_to(cr, points[0].x, points[0].y);
            for (std::size_t p = 1; p < points.size(); ++p) {
                cairo_line_to(cr, points[p].x, points[p].y);
            }
            if (points.size() == 1) {
                cairo_line_to(cr, points[0].x, points[0].y); // a dot
            }
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(image.pixels.data());
        benchmark::ClobberMemory();
    });
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
#endif

std::string sizeName(Size size) {
    return "peers " + std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Rounds of every rasteriser of every width at one size, each round with its own unit: the
// figures a ratio compares are measured seconds apart, and the round's ratios then taken
// together, so that a machine that slows down for a while moves no ratio.
const bool registered = [] {
    for (const Size size : sizes) {
        const std::string name = sizeName(size);
        for (int round = 1; round <= peerRounds; ++round) {
            const std::string suffix = "/round:" + std::to_string(round);
            benchmark::RegisterBenchmark((name + "/fill" + suffix).c_str(), fill, size)
                ->Repetitions(1);
            for (const int pen : penWidths) {
                const std::string cell = name + " width " + std::to_string(pen);
                const auto add = [&](const char* who, auto function) {
                    benchmark::RegisterBenchmark((cell + "/" + who + suffix).c_str(), function,
                                                 size, pen)
                        ->Iterations(1)
                        ->Repetitions(1)
                        ->Unit(benchmark::kMillisecond);
                };
                add("gyrelle", gyrelle);
                add("floor", floorOf);
#if GYRELLE_BENCH_QT
                add("qpainter", qpainter);
#endif
#if GYRELLE_BENCH_CAIRO
                add("cairo", cairo);
#endif
            }
        }
    }
    return true;
}();

} // namespace
} // namespace gyrelle::bench
