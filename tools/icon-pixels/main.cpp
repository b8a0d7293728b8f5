// gyrelle-icon-pixels OUTPUT.cpp PNG...: writes the pictures as arrays of pixels for the
// program's window icon, so that the running program decodes no PNG to show its icon.
#include <QImage>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

// Each picture becomes an array named by its position (icon0, icon1 and so on), and the table that
// refers to the arrays comes last, as C++ needs them declared first. The sizes are kept until
// then.
bool writeIcons(const char* output, int count, char** files) {
    std::ofstream out(output);
    out << "// Written by gyrelle-icon-pixels from the program's PNG icons at build time.\n"
           "#include \"platform/qt/QtIconPixels.h\"\n\n"
           "namespace gyrelle {\nnamespace {\n\n";
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i) {
        // ARGB32 gives one 32-bit value for each pixel, alpha in the top byte, so a row can be
        // read below as std::uint32_t.
        const QImage image =
            QImage(QString::fromLocal8Bit(files[i])).convertToFormat(QImage::Format_ARGB32);
        // A file that cannot be read gives a null image and ends here too. The table holds one
        // side only, so width and height must agree.
        if (image.isNull() || image.width() != image.height()) {
            std::cerr << "gyrelle-icon-pixels: " << files[i] << ": not a square picture\n";
            return false;
        }
        sizes.push_back(image.width());
        out << "constexpr std::uint32_t icon" << i << "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "0x%08x,", row[x]);
                // A new line starts at x = 0, 8, 16 and so on, so a 16-pixel row takes two lines.
                out << ((x % 8 == 0) ? "\n    " : " ") << hex;
            }
        }
        out << "\n};\n\n";
    }
    out << "constexpr IconPixels icons[] = {\n";
    for (int i = 0; i < count; ++i) {
        out << "    {" << sizes[static_cast<std::size_t>(i)] << ", icon" << i << "},\n";
    }
    out << "};\n\n} // namespace\n\n"
           "std::span<const IconPixels> programIconPixels() {\n    return icons;\n}\n\n"
           "} // namespace gyrelle\n";
    // Closing writes out what is still buffered, so a late write error shows in the result.
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: gyrelle-icon-pixels OUTPUT.cpp PNG...\n";
        return 2;
    }
    return writeIcons(argv[1], argc - 2, argv + 2) ? 0 : 1;
}
