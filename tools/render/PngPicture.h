// PngPicture: the render tool's PNG picture, drawn by the saver's rasteriser.
#pragma once

#include "raster/PixelSurface.h"
#include "render/Render.h"

#include <cstdint>
#include <vector>

namespace gyrelle::render {

// The PNG picture: the saver's own rasteriser over pixels in memory, encoded by libpng as
// 8-bit RGB, so the tool needs no toolkit.
class PngPicture final : public RasterPicture {
public:
    // A picture of the saver's background (screenerDesign.backColor); throws std::bad_alloc
    // when there is no memory for it.
    PngPicture(int width, int height);

    DrawingSurface& surface() override { return surface_; }
    bool writePng(std::ostream& out, std::string& error) override;

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_; // 0xAARRGGBB, the raster's layout; alpha unused
    PixelSurface surface_;
};

} // namespace gyrelle::render
