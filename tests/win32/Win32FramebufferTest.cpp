// A saver window's pixels on the real GDI (under Wine): what the core writes in the bits is
// what a paint copies, and a size the system has no memory for gives no pixels and throws
// nothing, as the resize runs inside the window procedure on a display change.
#include "platform/win32/Win32Framebuffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace gyrelle {
namespace {

// A 32-bit process has 2 GB of address space: a 30000x30000 picture (3.6 GB) never fits, and
// its size does not overflow 32 bits on the way.
constexpr int hugeSide = 30000;
constexpr std::uint32_t red = 0xffff0000u; // 0xffRRGGBB

// A black top-down DIB section to paint into and read back.
class Target {
public:
    Target(int width, int height) : width_(width) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
        pixels_ = static_cast<std::uint32_t*>(bits);
    }
    ~Target() {
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    HDC dc() const { return dc_; }
    // The colour at (x, y), without the byte GDI need not keep.
    std::uint32_t at(int x, int y) const {
        GdiFlush();
        return pixels_[y * width_ + x] & 0xffffffu;
    }

private:
    int width_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    std::uint32_t* pixels_ = nullptr;
};

void fill(const Win32Framebuffer& framebuffer, std::uint32_t pixel) {
    for (int i = 0; i < framebuffer.width() * framebuffer.height(); ++i) {
        framebuffer.pixels()[i] = pixel;
    }
}

TEST(Win32Framebuffer, ThePixelsWrittenArePaintedTopDownInTheAreaAsked) {
    Target target(64, 48);
    Win32Framebuffer framebuffer;
    ASSERT_TRUE(framebuffer.resize(64, 48));
    EXPECT_EQ(framebuffer.width(), 64);
    EXPECT_EQ(framebuffer.height(), 48);
    fill(framebuffer, 0xff000000u);
    framebuffer.pixels()[2 * 64 + 5] = red;   // (5, 2), near the top
    framebuffer.pixels()[40 * 64 + 50] = red; // (50, 40), outside the area painted
    framebuffer.paint(target.dc(), RECT{0, 0, 32, 24});
    EXPECT_EQ(target.at(5, 2), 0xff0000u);
    EXPECT_EQ(target.at(5, 45), 0u); // not upside down
    EXPECT_EQ(target.at(50, 40), 0u);
}

TEST(Win32Framebuffer, ASizeWithoutMemoryGivesNoPixelsAndAResizeRecovers) {
    const RECT all{0, 0, 64, 48};
    Target target(64, 48);
    Win32Framebuffer framebuffer;
    EXPECT_FALSE(framebuffer.resize(hugeSide, hugeSide));
    EXPECT_FALSE(framebuffer.hasPixels());
    framebuffer.paint(target.dc(), all); // paints nothing
    EXPECT_EQ(target.at(32, 24), 0u);

    ASSERT_TRUE(framebuffer.resize(64, 48)); // a display change back to a size that fits
    fill(framebuffer, red);
    framebuffer.paint(target.dc(), all);
    EXPECT_EQ(target.at(32, 24), 0xff0000u);

    EXPECT_FALSE(framebuffer.resize(hugeSide, hugeSide)); // and to one that does not
    EXPECT_FALSE(framebuffer.hasPixels());
    EXPECT_EQ(framebuffer.width(), 0);
}

} // namespace
} // namespace gyrelle
