// The saver's Win32 picture on the real GDI (under Wine): a picture the system has no memory
// for draws nothing and throws nothing, as its resize runs inside the window procedure.
#include "platform/win32/Win32ImageSurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace gyrelle {
namespace {

// A 32-bit process has 2 GB of address space: a 30000x30000 picture (3.6 GB) never fits, and
// its size does not overflow 32 bits on the way.
constexpr int hugeSide = 30000;
constexpr Color white{255, 255, 255};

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
    std::uint32_t at(int x, int y) const {
        GdiFlush();
        return pixels_[y * width_ + x];
    }

private:
    int width_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    std::uint32_t* pixels_ = nullptr;
};

// A white line across the middle of a 64x48 picture in its own coordinates.
void drawAcross(Win32ImageSurface& image) {
    image.setScale(0, 0, 64, 48);
    image.plotPoint(0, 24, white);
    image.lineTo(63, 24, white);
}

TEST(Win32ImageSurface, APictureWithoutMemoryDrawsNothingAndAResizeRecovers) {
    const RECT all{0, 0, 64, 48};
    Target target(64, 48);
    auto image = std::make_unique<Win32ImageSurface>(hugeSide, hugeSide, 1.0);
    EXPECT_FALSE(image->hasPicture());
    drawAcross(*image);
    image->clear();
    EXPECT_TRUE(image->takeChangedTiles().tiles.empty());
    image->paint(target.dc(), all);
    EXPECT_EQ(target.at(32, 24), 0u);

    image->resize(64, 48, 1.0); // a display change back to a size that fits
    ASSERT_TRUE(image->hasPicture());
    drawAcross(*image);
    EXPECT_FALSE(image->takeChangedTiles().tiles.empty());
    image->paint(target.dc(), all);
    EXPECT_EQ(target.at(32, 24) & 0xffffffu, 0xffffffu);

    image->resize(hugeSide, hugeSide, 1.0); // and to one that does not
    EXPECT_FALSE(image->hasPicture());
    drawAcross(*image);
    EXPECT_TRUE(image->takeChangedTiles().tiles.empty());
}

} // namespace
} // namespace gyrelle
