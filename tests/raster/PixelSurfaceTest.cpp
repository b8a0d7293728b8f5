// PixelSurface's pixel rules for thin lines, dots and wide strokes, its scale, clears and takes.
#include "raster/PixelSurface.h"

#include "pattern/TickSequence.h"
#include "pattern/Tracer.h"
#include "raster/Capsule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace gyrelle {
namespace {

constexpr std::uint32_t black = 0xff000000u;
constexpr std::uint32_t margin = 0x12345678u; // the stride's pixels beyond the width
const Color green{0, 255, 0};
constexpr std::uint32_t greenPixel = 0xff00ff00u;
constexpr Color background{0, 0, 0}; // black

// A black image whose rows are a few pixels longer than its width.
struct Image {
    Image(int w, int h, double ratio = 1)
        : width(w), height(h), stride(w + 3), pixels(static_cast<std::size_t>(stride * h), black),
          surface(pixels.data(), w, h, stride, ratio, background) {
        for (int y = 0; y < h; ++y) {
            std::fill_n(&at(w, y), stride - w, margin);
        }
    }
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * stride + x)]; }
    bool lit(int x, int y) { return at(x, y) != black; }
    int litCount() {
        int n = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                n += lit(x, y) ? 1 : 0;
            }
        }
        return n;
    }
    bool marginIntact() {
        for (int y = 0; y < height; ++y) {
            for (int x = width; x < stride; ++x) {
                if (at(x, y) != margin) {
                    return false;
                }
            }
        }
        return true;
    }

    int width, height, stride;
    std::vector<std::uint32_t> pixels;
    PixelSurface surface;
};

// The line's coordinate on the other axis at the centre of pixel m of the major axis.
double onLineAt(int m, double m0, double n0, double m1, double n1) {
    return n0 + (m + 0.5 - m0) * (n1 - n0) / (m1 - m0);
}

TEST(PixelSurface, ThinLinesSetOnePixelPerStepOfTheMajorAxisEndsIncluded) {
    const struct {
        float x0, y0, x1, y1;
    } lines[] = {
        {2.3f, 5.7f, 40.2f, 9.1f},    // shallow, left to right
        {40.9f, 9.1f, 2.0f, 5.0f},    // shallow, right to left
        {3.5f, 2.5f, 9.5f, 27.5f},    // steep
        {30.2f, 28.9f, 5.1f, 1.2f},   // diagonal, backwards
        {0.5f, 12.5f, 47.5f, 12.5f},  // horizontal
        {1.2f, 20.1f, 47.1f, 29.99f}, // extended past its end, it would leave the image
    };
    for (const auto& l : lines) {
        Image image(48, 30);
        image.surface.moveTo(l.x0, l.y0);
        image.surface.lineTo(l.x1, l.y1, green);
        const int x0 = static_cast<int>(l.x0), x1 = static_cast<int>(l.x1);
        const int y0 = static_cast<int>(l.y0), y1 = static_cast<int>(l.y1);
        const bool shallow = std::abs(x1 - x0) >= std::abs(y1 - y0);
        const int major = shallow ? image.width : image.height;
        const int minor = shallow ? image.height : image.width;
        const int first = shallow ? std::min(x0, x1) : std::min(y0, y1);
        const int last = shallow ? std::max(x0, x1) : std::max(y0, y1);
        for (int m = 0; m < major; ++m) {
            int lit = 0;
            int at = -1;
            for (int n = 0; n < minor; ++n) {
                if (shallow ? image.lit(m, n) : image.lit(n, m)) {
                    ++lit;
                    at = n;
                }
            }
            ASSERT_EQ(lit, m >= first && m <= last ? 1 : 0)
                << "line from " << l.x0 << "," << l.y0 << " at " << m;
            const double n =
                shallow ? onLineAt(m, l.x0, l.y0, l.x1, l.y1) : onLineAt(m, l.y0, l.x0, l.y1, l.x1);
            // Beyond an end the line is kept within the ends' pixels.
            const int lowest = shallow ? std::min(y0, y1) : std::min(x0, x1);
            const int highest = shallow ? std::max(y0, y1) : std::max(x0, x1);
            if (lit == 1) {
                EXPECT_EQ(at, std::clamp(static_cast<int>(std::floor(n)), lowest, highest))
                    << "line from " << l.x0 << " at " << m;
            }
        }
    }
}

TEST(PixelSurface, DotsAreOnePixelAtWidthOneAndDiscsWider) {
    const struct {
        int width;
        float x, y;
        int pixels;
    } dots[] = {
        {1, 7.9f, 3.2f, 1},      {2, 10, 10, 4},
        {3, 10.5f, 10.5f, 9},    {5, 10.5f, 10.5f, 21}, // 5x5 without its corners
        {17, 15.5f, 15.5f, 225},
    };
    for (const auto& d : dots) {
        Image image(32, 32);
        image.surface.setDrawWidth(d.width);
        image.surface.plotPoint(d.x, d.y, green);
        image.surface.flush();
        EXPECT_EQ(image.litCount(), d.pixels) << "width " << d.width;
    }
}

double clampedToSurface(double v) {
    return std::clamp(v, -1e6, 1e6); // what the surface bounds far-off points to
}

// Whether pixel (x, y) is within `radius` of the segment by the rule, or so near its edge that
// rounding may decide either way.
enum class Inside { No, Yes, Edge };
Inside byDistance(int x, int y, double ax, double ay, double bx, double by, double radius) {
    const double px = x + sampleOffset, py = y + sampleOffset;
    const double ex = bx - ax, ey = by - ay;
    const double length2 = ex * ex + ey * ey;
    const double t =
        length2 == 0 ? 0 : std::clamp(((px - ax) * ex + (py - ay) * ey) / length2, 0.0, 1.0);
    const double distance = std::hypot(px - (ax + t * ex), py - (ay + t * ey));
    if (std::abs(distance - radius) < 1e-6 * (1 + std::sqrt(length2))) {
        return Inside::Edge;
    }
    return distance <= radius ? Inside::Yes : Inside::No;
}

TEST(PixelSurface, WideStrokesAreExactlyThePixelsWithinHalfTheWidth) {
    const double huge = 1e9;
    const struct {
        double ax, ay, bx, by;
    } segments[] = {{5.2, 6.1, 30.7, 19.3},  {30, 10, 6, 10},       {12.5, 3, 12.5, 25},
                    {-20, -8, 50, 33},       {-30, 5, -4, 22},      {10, -40, 15, -3.1},
                    {39.6, 28.5, 60, 40},    {-huge, 12, huge, 14}, {20, -huge, 21, huge},
                    {3, 4, huge, huge},      {-huge, -huge, 7, 9},  {17.25, 11.75, 17.25, 11.75},
                    {44, 12, 44.001, 12.002}};
    for (const int width : {2, 3, 5, 8, 17}) {
        for (const auto& s : segments) {
            Image image(40, 30);
            image.surface.setDrawWidth(width);
            image.surface.plotPoint(static_cast<float>(s.ax), static_cast<float>(s.ay), green);
            image.surface.lineTo(static_cast<float>(s.bx), static_cast<float>(s.by), green);
            image.surface.flush();
            const double ax = clampedToSurface(static_cast<float>(s.ax));
            const double ay = clampedToSurface(static_cast<float>(s.ay));
            const double bx = clampedToSurface(static_cast<float>(s.bx));
            const double by = clampedToSurface(static_cast<float>(s.by));
            for (int y = 0; y < image.height; ++y) {
                for (int x = 0; x < image.width; ++x) {
                    const Inside inside = byDistance(x, y, ax, ay, bx, by, width / 2.0);
                    if (inside != Inside::Edge) {
                        ASSERT_EQ(image.lit(x, y), inside == Inside::Yes)
                            << "width " << width << ", segment " << s.ax << "," << s.ay << " to "
                            << s.bx << "," << s.by << ", pixel " << x << "," << y;
                    }
                }
            }
            EXPECT_TRUE(image.marginIntact());
        }
    }
}

// A chain of strokes, as a pattern draws them, is the pixels within half the width of any of
// its segments: each stroke leaves out the end disc its predecessor painted, and nothing else.
TEST(PixelSurface, AChainOfWideStrokesIsThePixelsWithinHalfTheWidthOfItsSegments) {
    const float chain[][2] = {{5.2f, 6.1f},  {30.7f, 19.3f}, {30.7f, 4.5f}, {8.25f, 4.5f},
                              {8.25f, 27.f}, {-6.f, 12.f},   {21.5f, 15.f}, {21.5f, 15.f},
                              {44.f, 29.f},  {12.f, 20.f},   {12.2f, 20.1f}};
    for (const int width : {2, 5, 17}) {
        Image image(40, 30);
        image.surface.setDrawWidth(width);
        image.surface.plotPoint(chain[0][0], chain[0][1], green);
        for (const auto& point : chain) {
            image.surface.lineTo(point[0], point[1], green);
        }
        image.surface.flush();
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                bool edge = false, inside = false;
                for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
                    const Inside by = byDistance(x, y, chain[i][0], chain[i][1], chain[i + 1][0],
                                                 chain[i + 1][1], width / 2.0);
                    edge = edge || by == Inside::Edge;
                    inside = inside || by == Inside::Yes;
                }
                if (inside || !edge) {
                    ASSERT_EQ(image.lit(x, y), inside)
                        << "width " << width << ", pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(PixelSurface, NaNPointsDrawNothingAndInfiniteOnesAreFarOff) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const int width : {1, 9}) {
        Image image(20, 20);
        image.surface.setDrawWidth(width);
        image.surface.plotPoint(nan, 5, green);
        image.surface.lineTo(10, 10, green);
        image.surface.lineTo(10, nan, green);
        image.surface.plotPoint(inf, inf, green); // bounded, far off: nothing shows
        image.surface.lineTo(inf, -inf, green);
        image.surface.flush();
        EXPECT_EQ(image.litCount(), 0) << "width " << width;
    }
}

TEST(PixelSurface, ALaterColourPaintsOverAnEarlierOneWhereTheyCross) {
    for (const int width : {1, 5}) {
        Image image(30, 30);
        image.surface.setDrawWidth(width);
        image.surface.plotPoint(2.5f, 15.5f, Color{255, 0, 0});
        image.surface.lineTo(27.5f, 15.5f, Color{255, 0, 0});
        image.surface.plotPoint(15.5f, 2.5f, green);
        image.surface.lineTo(15.5f, 27.5f, green);
        image.surface.plotPoint(4.5f, 15.5f, Color{300, -4, 0}); // clamped to red
        image.surface.flush();
        EXPECT_EQ(image.at(15, 15), greenPixel) << "width " << width;
        EXPECT_EQ(image.at(22, 15), 0xffff0000u) << "width " << width;
        EXPECT_EQ(image.at(4, 15), 0xffff0000u) << "width " << width;
    }
}

// Forwards every call and flushes after it: each stroke reaches the pixels on its own.
class FlushingSurface final : public DrawingSurface {
public:
    explicit FlushingSurface(PixelSurface& target) : target_(target) {}
    void setScale(double x1, double y1, double x2, double y2) override {
        target_.setScale(x1, y1, x2, y2);
    }
    void clear() override { target_.clear(); }
    void plotPoint(float x, float y, Color color) override {
        target_.plotPoint(x, y, color);
        target_.flush();
    }
    void lineTo(float x, float y, Color color) override {
        target_.lineTo(x, y, color);
        target_.flush();
    }
    void setDrawWidth(int width) override { target_.setDrawWidth(width); }

private:
    PixelSurface& target_;
};

// Draws `ticks` of the saver's own ticks from a fixed seed.
void drawTicks(DrawingSurface& surface, int width, int ticks) {
    surface.setDrawWidth(width);
    TickSequence sequence(77, defaultSettings());
    for (int i = 0; i < ticks; ++i) {
        sequence.tick(surface);
    }
}

TEST(PixelSurface, GatheringAColoursStrokesGivesThePictureOfDrawingThemOneByOne) {
    for (const int width : {1, 4, 17}) {
        Image gathered(240, 150);
        drawTicks(gathered.surface, width, 14);
        gathered.surface.flush();
        Image oneByOne(240, 150);
        FlushingSurface flushing(oneByOne.surface);
        drawTicks(flushing, width, 14);
        EXPECT_GT(gathered.litCount(), 1000) << "width " << width;
        EXPECT_TRUE(gathered.pixels == oneByOne.pixels) << "width " << width;
    }
}

bool contains(const PixelRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Every pixel that differs from `before` lies in the bounds, a tile and a piece; tiles and
// pieces lie within the image, and the pieces hold far fewer pixels than the tiles.
void expectCovered(Image& image, const std::vector<std::uint32_t>& before,
                   const ChangedArea& area) {
    long tilePixels = 0, piecePixels = 0;
    for (const PixelRect& tile : area.tiles) {
        tilePixels += tile.width * tile.height;
        EXPECT_EQ(tile.x % ChangeTracker::tileSize, 0);
        EXPECT_LE(tile.x + tile.width, image.width);
        EXPECT_LE(tile.y + tile.height, image.height);
    }
    for (const PixelRect& piece : area.pieces) {
        piecePixels += piece.width * piece.height;
        EXPECT_LE(piece.x + piece.width, image.width);
        EXPECT_LE(piece.y + piece.height, image.height);
    }
    const auto inAny = [](const std::vector<PixelRect>& rects, int x, int y) {
        return std::any_of(rects.begin(), rects.end(),
                           [&](const PixelRect& r) { return contains(r, x, y); });
    };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) != before[static_cast<std::size_t>(y * image.stride + x)]) {
                ASSERT_TRUE(contains(area.bounds, x, y)) << x << "," << y;
                ASSERT_TRUE(inAny(area.tiles, x, y)) << x << "," << y;
                ASSERT_TRUE(inAny(area.pieces, x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_LT(tilePixels, area.bounds.width * area.bounds.height);
    EXPECT_LT(piecePixels, tilePixels / 2);
}

TEST(PixelSurface, TheChangedTilesAndPiecesCoverEveryChangeAndFarLessThanTheBounds) {
    Image image(700, 500);
    drawTicks(image.surface, 3, 2); // the first tick clears
    image.surface.takeChanged();
    std::vector<std::uint32_t> before = image.pixels;
    tracePattern(image.surface, {0, 255, 255, PatternKind::Outside, -1.2, 0.7, 48, 30, 1.4});
    image.surface.plotPoint(-9.5f, -9.5f, green); // a thin stroke across the whole picture
    image.surface.lineTo(9.5f, 9.5f, green);
    expectCovered(image, before, image.surface.takeChanged());
    EXPECT_TRUE(image.surface.takeChanged().tiles.empty());

    before = image.pixels;
    image.surface.clear(); // a later clear: only what was drawn since the first changes
    expectCovered(image, before, image.surface.takeChanged());
    EXPECT_EQ(image.litCount(), 0);
    EXPECT_TRUE(image.marginIntact());
}

// The first clear fills the whole buffer, whatever it held; later ones fill only what was drawn
// since, and report only that as changed; a buffer swapped in is filled whole again.
TEST(PixelSurface, LaterClearsFillOnlyWhatWasDrawnSince) {
    Image image(300, 200);
    std::fill_n(&image.at(0, 0), 5, 0xff123456u); // held before the surface drew anything
    image.surface.clear();
    EXPECT_EQ(image.surface.takeChanged().bounds, (PixelRect{0, 0, 300, 200}));
    EXPECT_EQ(image.litCount(), 0);

    image.surface.setDrawWidth(9);
    image.surface.plotPoint(100.5f, 50.5f, green);
    image.surface.lineTo(140.5f, 60.5f, green);
    image.surface.takeChanged(); // taken or not, a clear covers it
    image.surface.setDrawWidth(1);
    image.surface.lineTo(150.5f, 40.5f, green);
    image.surface.clear();
    const ChangedArea cleared = image.surface.takeChanged();
    EXPECT_EQ(image.litCount(), 0);
    EXPECT_TRUE(image.marginIntact());
    EXPECT_TRUE(contains(cleared.bounds, 96, 46) && contains(cleared.bounds, 150, 64));
    EXPECT_LT(cleared.bounds.width * cleared.bounds.height, 300 * 200 / 10);

    std::vector<std::uint32_t> other(image.pixels.size(), 0xff00ff00u);
    image.surface.setPixels(other.data());
    image.surface.clear();
    EXPECT_EQ(image.surface.takeChanged().bounds, (PixelRect{0, 0, 300, 200}));
    EXPECT_EQ(other[static_cast<std::size_t>(199 * image.stride + 299)], black);
}

// A buffer its owner filled with the background is not filled again: the next clear writes
// nothing and reports nothing, and what was drawn before the owner's fill is reported as changed.
TEST(PixelSurface, ABufferItsOwnerClearedIsNotFilledAgain) {
    Image image(300, 200);
    image.surface.plotPoint(100.5f, 50.5f, green);
    image.surface.flush();
    image.at(100, 50) = black;   // the owner's fill
    image.at(7, 7) = greenPixel; // a pixel the surface takes for the background from now on
    image.surface.assumeCleared();
    const ChangedArea filled = image.surface.takeChanged();
    EXPECT_TRUE(contains(filled.bounds, 100, 50));
    EXPECT_LT(filled.bounds.width * filled.bounds.height, 300 * 200 / 10);

    image.surface.clear();
    EXPECT_TRUE(image.surface.takeChanged().tiles.empty());
    EXPECT_TRUE(image.lit(7, 7));
    image.surface.plotPoint(200.5f, 150.5f, green);
    image.surface.clear();
    EXPECT_FALSE(image.lit(200, 150));
    EXPECT_TRUE(image.lit(7, 7));
}

// Far more takes between two clears than a piece's mark can count: each take reports only the
// piece drawn since the one before, and the clear still fills every piece drawn.
TEST(PixelSurface, EveryTakeReportsOnlyItsOwnDrawingAndAClearAllOfThem) {
    constexpr int across = 20, down = 35, w = pieceWidth, h = pieceHeight;
    Image image(across * w, down * h);
    image.surface.clear();
    image.surface.takeChanged();
    for (int take = 0; take < across * down; ++take) {
        const int x = take % across * w, y = take / across * h;
        image.surface.plotPoint(static_cast<float>(x) + 3.5f, static_cast<float>(y) + 1.5f, green);
        const ChangedArea area = image.surface.takeChanged();
        ASSERT_EQ(area.pieces.size(), 1u) << take;
        EXPECT_EQ(area.pieces[0], (PixelRect{x, y, w, h})) << take;
    }
    EXPECT_EQ(image.litCount(), across * down);
    image.surface.clear();
    EXPECT_EQ(image.litCount(), 0);
    // every row of pieces drawn, one run each
    EXPECT_EQ(image.surface.takeChanged().pieces.size(), static_cast<std::size_t>(down));
}

// A take of the tiles alone reports what a full take does but the pieces, and it is a take:
// what it reported is not reported again.
TEST(PixelSurface, ATakeOfTheTilesIsAFullTakeButThePieces) {
    Image full(300, 200), tiles(300, 200);
    for (Image* image : {&full, &tiles}) {
        image->surface.clear();
        image->surface.takeChanged();
        image->surface.moveTo(10, 20);
        const std::vector<LogicalPoint> chain{{250, 30}, {40, 190}, {41, 191}, {299, 0}};
        image->surface.linesTo(chain, green);
    }
    const ChangedArea all = full.surface.takeChanged(), some = tiles.surface.takeChangedTiles();
    EXPECT_EQ(some.bounds, all.bounds);
    EXPECT_EQ(some.tiles, all.tiles);
    EXPECT_FALSE(all.pieces.empty());
    EXPECT_TRUE(some.pieces.empty());
    EXPECT_TRUE(tiles.surface.takeChanged().tiles.empty());
}

TEST(PixelSurface, ScaleMapsEachAxisAndWidthFollowsThePixelRatio) {
    Image image(200, 100, 2);
    image.surface.plotPoint(10.2f, 20.2f, green); // unscaled: logical units of 2 pixels
    EXPECT_TRUE(image.lit(20, 40));
    image.surface.setScale(0, 0, 1, 1);
    image.surface.setDrawWidth(3); // 6 device pixels
    image.surface.plotPoint(0.25f, 0.5f, green);
    image.surface.lineTo(0.75f, 0.5f, green);
    image.surface.flush();
    int column = 0;
    for (int y = 0; y < image.height; ++y) {
        column += image.lit(100, y) ? 1 : 0;
    }
    EXPECT_EQ(column, 6);
    EXPECT_TRUE(image.lit(50, 50) && image.lit(149, 50));
    EXPECT_FALSE(image.lit(100, 40));
}

} // namespace
} // namespace gyrelle
