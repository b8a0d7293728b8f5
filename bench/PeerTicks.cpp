// The seeded ticks the peer benchmarks share, recorded once, and the floor's rows of them.
#include "PeerTicks.h"

#include "Patterns.h"

#include "pattern/TickSequence.h"
#include "raster/PixelSurface.h"
#include "saver/ScreenerDesign.h"

#include <span>

namespace gyrelle::bench {
namespace {

// Writes what a tick draws into the last entry of the caller's list, so an entry must be appended
// before each tick is run. plotPoint opens a stroke and the line calls extend the newest one,
// which means a line needs a plotPoint before it in the same tick.
class RecordingSurface final : public DrawingSurface {
public:
    explicit RecordingSurface(std::vector<RecordedTick>& ticks) : ticks_(ticks) {}
    void setScale(double, double, double, double) override {} // always -10..10 each way
    void clear() override { ticks_.back().clears = true; }
    void plotPoint(float x, float y, Color color) override {
        ticks_.back().strokes.push_back({color, {{x, y}}});
    }
    void lineTo(float x, float y, Color color) override {
        const LogicalPoint point{x, y};
        // The span points at a local, which is fine because linesTo copies the points before
        // returning.
        linesTo({&point, 1}, color);
    }
    // The colour is ignored here: a stroke keeps the one its plotPoint gave.
    void linesTo(std::span<const LogicalPoint> points, Color) override {
        auto& chain = ticks_.back().strokes.back().points;
        chain.insert(chain.end(), points.begin(), points.end());
    }
    void setDrawWidth(int) override {}

private:
    std::vector<RecordedTick>& ticks_;
};

} // namespace

const std::vector<RecordedTick>& recordedTicks() {
    // Recorded on the first call and kept for the life of the program, so every caller replays
    // identical strokes and may hold the reference.
    static const std::vector<RecordedTick> ticks = [] {
        std::vector<RecordedTick> recorded;
        RecordingSurface surface(recorded);
        TickSequence sequence(fixedSeed, defaultSettings());
        for (int i = 0; i < peerTicks; ++i) {
            recorded.emplace_back();
            sequence.tick(surface);
        }
        return recorded;
    }();
    return ticks;
}

std::vector<std::vector<DevicePoint>> devicePoints(const RecordedTick& tick, int width,
                                                   int height) {
    // The logical range of -10 to 10 is 20 units across: at a width of 1280 the scale is 64, so x
    // = -10 lands on 0 and x = 0 on 640.
    const double scaleX = width / 20.0, scaleY = height / 20.0;
    std::vector<std::vector<DevicePoint>> strokes;
    for (const Stroke& stroke : tick.strokes) {
        auto& points = strokes.emplace_back();
        for (const LogicalPoint& p : stroke.points) {
            points.push_back({(p.x + 10.0) * scaleX, (p.y + 10.0) * scaleY});
        }
    }
    return strokes;
}

std::vector<FloorTick> floorTicks(int width, int height, int penWidth) {
    // Starts at 0 throughout, the value the scan below reads as not drawn.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    PixelSurface surface(pixels.data(), width, height, width, 1, screenerDesign.backColor);
    surface.setDrawWidth(penWidth);
    surface.setScale(-10, -10, 10, 10);
    std::vector<FloorTick> floor;
    for (const RecordedTick& tick : recordedTicks()) {
        FloorTick& out = floor.emplace_back();
        // The clear is only noted, not carried out on the surface: the scan has already set the
        // previous tick's pixels back to 0.
        out.clears = tick.clears;
        for (const Stroke& stroke : tick.strokes) {
            surface.plotPoint(stroke.points[0].x, stroke.points[0].y, stroke.color);
            surface.linesTo(std::span(stroke.points).subspan(1), stroke.color);
        }
        // Every pixel drawn lies in a reported piece; a pixel of 0 was not drawn.
        for (const PixelRect& piece : surface.takeChanged().pieces) {
            for (int y = piece.y; y < piece.y + piece.height; ++y) {
                std::uint32_t* row = pixels.data() + static_cast<std::ptrdiff_t>(y) * width;
                for (int x = piece.x; x < piece.x + piece.width;) {
                    if (row[x] == 0) {
                        ++x;
                        continue;
                    }
                    // A span is a run of one colour in a row: the pixels 0, A, A, B, 0 give a span
                    // at x = 1 of length 2 and another at x = 3 of length 1.
                    Span span{y, x, 0, row[x]};
                    while (x < piece.x + piece.width && row[x] == span.pixel) {
                        // Zeroing while reading keeps a pixel from being stored twice if pieces
                        // overlap, and leaves the buffer blank for the next tick.
                        row[x++] = 0;
                    }
                    span.length = x - span.x;
                    out.drawn.push_back(span);
                }
            }
        }
    }
    return floor;
}

} // namespace gyrelle::bench
