#include "render/RasterFactory.h"

#include "platform/qt/QtImageSurface.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace gyrelle::render {
namespace {

// The saver's own surface over an image in memory; no display is needed to draw or encode it.
class QtRaster final : public RasterPicture {
public:
    QtRaster(int width, int height) : image_(width, height, QImage::Format_RGB32) {
        image_.fill(Qt::black);
    }

    bool isNull() const { return image_.isNull(); }
    DrawingSurface& surface() override { return surface_; }

    bool writePng(std::ostream& out, std::string& error) override {
        surface_.flush();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image_.save(&buffer, "PNG")) {
            error = "could not encode the picture as PNG";
            return false;
        }
        out.write(bytes.constData(), bytes.size());
        return true;
    }

private:
    QImage image_;
    QtImageSurface surface_{image_};
};

} // namespace

RasterFactory rasterFactory() {
    return [](int width, int height, std::string& error) -> std::unique_ptr<RasterPicture> {
        auto raster = std::make_unique<QtRaster>(width, height);
        if (raster->isNull()) {
            error = "not enough memory for a " + std::to_string(width) + "x" +
                    std::to_string(height) + " picture";
            return nullptr;
        }
        return raster;
    };
}

} // namespace gyrelle::render
