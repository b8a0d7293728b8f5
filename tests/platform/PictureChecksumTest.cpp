#include "pattern/TickSequence.h"
#include "raster/PixelSurface.h"
#include "settings/SettingsFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gyrelle {
namespace {

// FNV-1a over the pixels' bytes.
std::uint64_t checksum(const std::vector<std::uint32_t>& pixels) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::uint32_t pixel : pixels) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash = (hash ^ ((pixel >> shift) & 0xffu)) * 0x100000001b3u;
        }
    }
    return hash;
}

// The Linux and the Windows build must draw the same pictures. The numbers were taken from
// the Linux build; a compiler's different floating point (x87 instead of SSE2 on 32-bit
// Windows) moves a centre or a pen by a bit and changes them.
TEST(PictureChecksum, ASeededTickSequenceDrawsTheSamePixelsOnEveryBuild) {
    const struct {
        std::uint64_t seed;
        Settings settings;
        int width;
        std::uint64_t expected;
    } cases[] = {
        {2024, defaultSettings(), 1, 15746249017264187639u},
        {7, {300.0, 25.0, 1.0, 3.0}, 3, 2767904910965492018u},
    };
    for (const auto& c : cases) {
        constexpr int width = 640;
        constexpr int height = 360;
        std::vector<std::uint32_t> pixels(width * height);
        PixelSurface surface(pixels.data(), width, height, width, 1.0);
        surface.setDrawWidth(c.width);
        TickSequence ticks(c.seed, c.settings);
        for (int tick = 0; tick < 300; ++tick) {
            ticks.tick(surface);
        }
        surface.flush();
        EXPECT_EQ(checksum(pixels), c.expected) << "seed " << c.seed;
    }
}

} // namespace
} // namespace gyrelle
