/*
 * Defines rasterFactory() to return an empty factory, with no picture maker inside.
 */
#include "render/RasterFactory.h"

namespace gyrelle::render {

RasterFactory rasterFactory() {
    return {};
}

} // namespace gyrelle::render
