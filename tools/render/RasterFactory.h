#pragma once

#include "render/Render.h"

namespace gyrelle::render {

// The PNG pictures this build can make; empty when it was built without a toolkit.
RasterFactory rasterFactory();

} // namespace gyrelle::render
