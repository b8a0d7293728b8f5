// The points and pixels of 300 seeded ticks at 1920x1080, widths 1 and 3, pinned by checksums.
#include "pattern/TickSequence.h"
#include "raster/BothPaths.h"
#include "raster/PixelSurface.h"
#include "settings/SettingsFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

namespace gyrelle {
namespace {

// FNV-1a, fed 32 bits at a time.
class Checksum {
public:
    void add(std::uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash_ = (hash_ ^ ((word >> shift) & 0xffu)) * 0x100000001b3u;
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325u;
};

// Draws into the pixels and sums up every point exactly as it was handed over, so that a
// difference in the last bit shows even where it moves no pixel.
class SummingSurface final : public DrawingSurface {
public:
    explicit SummingSurface(PixelSurface& pixels) : pixels_(pixels) {}
    void setScale(double x1, double y1, double x2, double y2) override {
        pixels_.setScale(x1, y1, x2, y2);
    }
    void clear() override { pixels_.clear(); }
    void plotPoint(float x, float y, Color color) override {
        add(x, y);
        pixels_.plotPoint(x, y, color);
    }
    void lineTo(float x, float y, Color color) override {
        add(x, y);
        pixels_.lineTo(x, y, color);
    }
    void linesTo(std::span<const LogicalPoint> chain, Color color) override {
        for (const LogicalPoint& point : chain) {
            add(point.x, point.y);
        }
        pixels_.linesTo(chain, color);
    }
    void setDrawWidth(int width) override { pixels_.setDrawWidth(width); }

    Checksum points;

private:
    void add(float x, float y) {
        points.add(std::bit_cast<std::uint32_t>(x));
        points.add(std::bit_cast<std::uint32_t>(y));
    }
    PixelSurface& pixels_;
};

// Drawn on the plain paths, as processors without AVX2 draw, and on the AVX2 ones (thin lines
// four steps at a time, wide strokes' joined rows, the clear's spans) where the processor has it.
class PictureChecksum : public BothPaths {};

GYRELLE_BOTH_PATHS(PictureChecksum);

// The Linux and the Windows build must draw the same pictures, whichever way they write the
// steps. The numbers were taken from the Linux build; a compiler's other floating point (x87
// instead of SSE2 on 32-bit Windows) moves centres and pens by a bit and changes them.
TEST_P(PictureChecksum, ASeededTickSequenceDrawsTheSamePixelsOnEveryBuild) {
    const struct {
        std::uint64_t seed;
        Settings settings;
        int width;
        std::uint64_t points;
        std::uint64_t pixels;
    } cases[] = {
        {2024, defaultSettings(), 1, 15838397262727942658u, 4533368544523242077u},
        {7, {300.0, 25.0, 1.0, 3.0}, 3, 12963009607991761503u, 15495459173209478966u},
        // Fusing a multiplication and an addition into one instruction, as a compiler may for
        // a processor that has it (arm64, s390x), moves one of its points.
        {121, defaultSettings(), 1, 12464348613863264967u, 461032532089579922u},
    };
    for (const auto& c : cases) {
        constexpr int width = 1920;
        constexpr int height = 1080;
        std::vector<std::uint32_t> pixels(width * height);
        PixelSurface image(pixels.data(), width, height, width, 1.0, Color{0, 0, 0});
        image.allowAvx2(withAvx2());
        image.setDrawWidth(c.width);
        SummingSurface surface(image);
        TickSequence ticks(c.seed, c.settings);
        for (int tick = 0; tick < 300; ++tick) {
            ticks.tick(surface);
        }
        image.flush();
        Checksum picture;
        for (std::uint32_t pixel : pixels) {
            picture.add(pixel);
        }
        EXPECT_EQ(surface.points.value(), c.points) << "seed " << c.seed;
        EXPECT_EQ(picture.value(), c.pixels) << "seed " << c.seed;
    }
}

} // namespace
} // namespace gyrelle
