// The render tool's drawing of the requested ticks, and the pictures it draws them on.
#pragma once

#include "ports/DrawingSurface.h"
#include "render/RenderOptions.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace gyrelle::render {

// Draws what the options ask for on `surface`, exactly as the saver's ticks and tracer do.
void drawRequested(const RenderOptions& options, DrawingSurface& surface);

// A picture in memory that can be written as PNG.
class RasterPicture {
public:
    virtual ~RasterPicture() = default;
    virtual DrawingSurface& surface() = 0;
    virtual bool writePng(std::ostream& out, std::string& error) = 0;
};

// Makes a picture of the given size filled with the saver's background; throws std::bad_alloc
// without the memory for it.
using PictureMaker = std::function<std::unique_ptr<RasterPicture>(int width, int height)>;

// The tool's own: the saver's rasteriser, encoded by libpng.
std::unique_ptr<RasterPicture> makePngPicture(int width, int height);

// The whole program: parses `args`, draws, and writes every output or none. Returns the exit
// code: 0, or 2 for a bad command line or an output that cannot be written.
int runRender(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err,
              const PictureMaker& makePicture = makePngPicture);

} // namespace gyrelle::render
