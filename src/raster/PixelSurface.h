// PixelSurface: the rasteriser's DrawingSurface over a buffer of 32-bit pixels.
#pragma once

#include "ports/DrawingSurface.h"
#include "raster/ChangeTracker.h"
#include "raster/CoverageMask.h"
#include "raster/Point.h"
#include "raster/RowUnion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gyrelle {

// The pixel 0xffRRGGBB of a colour, opaque, each channel bounded to 0..255.
constexpr std::uint32_t colorPixel(Color color) {
    const auto channel = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return 0xffu << 24 | channel(color.red) << 16 | channel(color.green) << 8 | channel(color.blue);
}

// The ways it draws (thin lines clipped, in the image one step or four at a time; wide strokes
// through a mask or joined row by row), the tests that pin each and the words used here
// (piece, tile, take, run, chain): docs/raster.md.
//
// Draws into a caller-owned buffer of 32-bit pixels 0xffRRGGBB, rows `stridePixels` apart.
// Until setScale, logical units are device-independent pixels, pixelRatio device pixels each;
// setScale maps the corners onto the buffer's corners, each axis on its own. The pen is
// round(width x pixelRatio) device pixels wide, at least 1, whatever the scale.
//
// Which pixels a stroke sets, in device pixels, pixel (i, j) covering [i, i+1) x [j, j+1):
// - width 1: exactly one pixel per step along the major axis, from the ends' pixels to the
//   ends' pixels on that axis, each the pixel holding the line at the centre of the step (as
//   the system's own 1-pixel pen; within a pixel of Qt's); a point is the one pixel holding it.
// - width w > 1: every pixel whose centre, nudged right and down by 1/4096, lies within w/2 of
//   the segment, so ends and joins are round; a point is that disc.
// Points that are not finite draw nothing; points far outside are bounded first.
//
// A clear fills the whole buffer with the background the first time (and after setPixels);
// after that, the buffer being the surface's own, it fills only the pieces drawn since the last
// clear (a row of pieces mostly drawn whole, its other pixels holding the background already),
// and reports just those pieces.
//
// Wide strokes of one colour gather in a coverage mask and reach the pixels together when the
// colour changes or on flush; every other call flushes first. Painting the union of a
// colour's strokes once sets exactly the pixels that painting them one after another does,
// so the picture is the same. Call flush (or takeChanged) before reading the pixels.
class PixelSurface final : public DrawingSurface {
public:
    // `background`: what every clear leaves, the colour the window shows under the patterns.
    PixelSurface(std::uint32_t* pixels, int width, int height, std::ptrdiff_t stridePixels,
                 double pixelRatio, Color background);

    void setScale(double x1, double y1, double x2, double y2) override;
    void clear() override;
    void plotPoint(float x, float y, Color color) override;
    void lineTo(float x, float y, Color color) override;
    void linesTo(std::span<const LogicalPoint> points, Color color) override;
    void setDrawWidth(int width) override;

    // Draws on another buffer of the same size and stride from now on; what is gathered and
    // not yet flushed goes there. Its next clear fills all of it.
    void setPixels(std::uint32_t* pixels) {
        pixels_ = pixels;
        allKnown_ = false;
        forgetLastEnd();
    }
    // Makes (x, y) the current point without drawing.
    void moveTo(float x, float y);
    // Fills the whole buffer with the background, whatever was drawn, as the first clear does.
    void clearAll();
    // Tells the surface its owner has filled the whole buffer with the background: what was
    // drawn is reported as changed, as by a clear, and the next clear fills only what is drawn
    // from now on.
    void assumeCleared();
    // Writes the gathered strokes into the pixels.
    void flush();
    // Flushes, then returns the pixels changed since the last call and forgets them.
    ChangedArea takeChanged();
    // The same without the pieces, for a caller that repaints the tiles and copies nothing.
    ChangedArea takeChangedTiles();
    // Whether the AVX2 paths may draw and clear where the processor has AVX2 (as by default):
    // thin lines four steps at a time, wide strokes' joined rows, the clear's spans. The pixels
    // are the same either way.
    void allowAvx2(bool allowed);
    // Whether this build and processor have AVX2.
    static bool hasAvx2();

private:
    // Logical coordinates to device pixels, and the test of a device point against the image:
    // a value a loop over many points keeps in registers.
    struct DeviceMap {
        // Device pixel = (logical - origin) x scale on each axis; until setScale, the pixel ratio.
        double originX = 0, originY = 0;
        double scaleX, scaleY;
        double width, height;

        Point operator()(float x, float y) const;
        bool holds(Point p) const {
            // One test of all four: a pattern's points lie inside or outside in runs.
            return (p.x >= 0) & (p.x < width) & (p.y >= 0) & (p.y < height);
        }
    };

    Point toDevice(float x, float y) const { return map_(x, y); }
    void stroke(Point from, Point to, Color color);
    struct ThinRun;
    void thinLinesTo(std::span<const LogicalPoint> points, Color color);
    void wideLinesTo(std::span<const LogicalPoint> points, Color color);
    template <typename Steps>
    static std::size_t drawWithin(const DeviceMap& deviceMap, ThinRun& run,
                                  std::span<const LogicalPoint> points, std::size_t next,
                                  Point& from);
    static std::size_t drawWithinVector(const DeviceMap& deviceMap, ThinRun& run,
                                        std::span<const LogicalPoint> points, std::size_t next,
                                        Point& from);
    void usePen(Color color);
    void thinStroke(Point from, Point to, std::uint32_t pixel);
    void wideStroke(Point from, Point to, std::uint32_t pixel);
    std::uint32_t* row(int y) const { return pixels_ + y * stride_; }
    void forgetLastEnd() { lastEndKnown_ = false; }
    // Writes the spans rows_ holds into the pixels.
    void settleRows();
    void includeSpans(int left, int top, int right, int bottom);

    std::uint32_t* pixels_;
    int width_;
    int height_;
    std::ptrdiff_t stride_;
    double ratio_;
    DeviceMap map_;
    int penPixels_ = 1;
    Point current_;
    CoverageMask mask_;
    // Where the processor has AVX2, the spans of wide strokes of maskPixel_ joined row by row
    // and not yet written, instead of the mask.
    RowUnion rows_;
    std::uint32_t maskPixel_ = 0;
    // Where the last wide stroke ended, while its disc there is painted in maskPixel_ at the
    // current width on these pixels.
    Point lastEnd_;
    bool lastEndKnown_ = false;
    Color lastColor_{};
    std::uint32_t lastPixel_ = colorPixel(lastColor_);
    std::uint32_t background_; // the pixel every clear fills
    ChangeTracker changes_;
    // Whether every pixel not drawn since the last clear holds the background: true once a
    // clear has filled the whole buffer.
    bool allKnown_ = false;
    bool avx2_ = false; // whether the AVX2 paths draw and clear (allowAvx2)
};

} // namespace gyrelle
