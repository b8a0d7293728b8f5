/*
 * Makes PNG pictures with Qt as the encoder. rasterFactory() returns a function that builds a
 * QtRaster of the wanted size; drawing goes through its surface into pixels_, and writePng() hands
 * those same pixels to Qt.
 */
#include "render/RasterFactory.h"

#include "raster/PixelSurface.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <new>
#include <vector>

namespace gyrelle::render {
namespace {

constexpr std::uint32_t black = 0xff000000u;

// The saver's own rasteriser over pixels in memory; Qt only encodes the picture as PNG.
class QtRaster final : public RasterPicture {
public:
    QtRaster(int width, int height)
        : width_(width), height_(height),
          pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), black),
          surface_(pixels_.data(), width, height, width, 1) {}

    DrawingSurface& surface() override { return surface_; }

    bool writePng(std::ostream& out, std::string& error) override {
        surface_.flush();
        // QImage uses these pixels without copying them, so pixels_ must stay alive and unchanged
        // while it does. A row is width * 4 bytes, 400 for a width of 100, and RGB32 ignores the
        // alpha byte.
        const QImage image(reinterpret_cast<const uchar*>(pixels_.data()), width_, height_,
                           static_cast<qsizetype>(width_) * 4, QImage::Format_RGB32);
        // Encoded into memory first, so a failed encoding writes nothing to the stream.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "PNG")) {
            error = "could not encode the picture as PNG";
            return false;
        }
        out.write(bytes.constData(), bytes.size());
        return true;
    }

private:
    int width_;
    int height_;
    // Must stay before surface_, which is built on its data.
    std::vector<std::uint32_t> pixels_;
    PixelSurface surface_;
};

} // namespace

RasterFactory rasterFactory() {
    return [](int width, int height, std::string& error) -> std::unique_ptr<RasterPicture> {
        try {
            return std::make_unique<QtRaster>(width, height);
        } catch (const std::bad_alloc&) {
            error = "not enough memory for a " + std::to_string(width) + "x" +
                    std::to_string(height) + " picture";
            return nullptr;
        }
    };
}

} // namespace gyrelle::render
