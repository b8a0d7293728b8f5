// PngPicture: the saver's rasteriser over pixels in memory, and their encoding by libpng.
#include "render/PngPicture.h"

#include "saver/ScreenerDesign.h"

#include <png.h>

#include <csetjmp>
#include <ostream>

namespace gyrelle::render {
namespace {

// Owns libpng's two structures; either may be null.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    PngWriter() = default;
    // libpng accepts null pointers here, so a half-built writer is destroyed the same way.
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

// The stream keeps its own error state, which closing the file reports.
void writeToStream(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::ostream*>(png_get_io_ptr(png))
        ->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
}

// Given a null flush function, libpng would use its own, which takes the stream pointer for a
// FILE*.
void flushNothing(png_structp) {}

// The caller's message says what failed; libpng's own goes unprinted.
[[noreturn]] void jumpBack(png_structp png, png_const_charp) {
    // libpng's error handler must not return; the 1 makes setjmp in encode() yield non-zero.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void writeRows(png_structp png, const std::uint32_t* pixels, int width, int height, png_bytep row) {
    for (int y = 0; y < height; ++y) {
        // Widened before multiplying, so the offset does not overflow an int in a large picture.
        const std::uint32_t* in = pixels + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // The cast keeps the low byte: 0xff123456 gives 0x12, 0x34, 0x56, and the alpha is
            // dropped.
            row[3 * x] = static_cast<png_byte>(in[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(in[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(in[x]);
        }
        png_write_row(png, row);
    }
}

// libpng reports a failure by a long jump back here: nothing on this frame has a destructor.
bool encode(const PngWriter& writer, std::ostream& out, const std::uint32_t* pixels, int width,
            int height, png_bytep row) {
    if (setjmp(png_jmpbuf(writer.png))) {
        return false;
    }
    png_set_write_fn(writer.png, &out, writeToStream, flushNothing);
    png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(width),
                 static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer.png, writer.info);
    writeRows(writer.png, pixels, width, height, row);
    png_write_end(writer.png, nullptr);
    return true;
}

} // namespace

PngPicture::PngPicture(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
              colorPixel(screenerDesign.backColor)),
      surface_(pixels_.data(), width, height, width, 1, screenerDesign.backColor) {}

bool PngPicture::writePng(std::ostream& out, std::string& error) {
    surface_.flush();
    // Allocated here and not in encode(), so that a long jump skips no destructor.
    std::vector<png_byte> row(static_cast<std::size_t>(width_) * 3);
    PngWriter writer;
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
    if (writer.png != nullptr) {
        writer.info = png_create_info_struct(writer.png);
    }
    // info stays null when png could not be created, so one test covers both.
    if (writer.info == nullptr ||
        !encode(writer, out, pixels_.data(), width_, height_, row.data())) {
        error = "could not encode the picture as PNG";
        return false;
    }
    return true;
}

std::unique_ptr<RasterPicture> makePngPicture(int width, int height) {
    return std::make_unique<PngPicture>(width, height);
}

} // namespace gyrelle::render
