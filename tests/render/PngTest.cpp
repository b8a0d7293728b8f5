// Runs the built gyrelle-render and compares its PNG with the saver's own surface.
#include "pattern/TickSequence.h"
#include "platform/qt/QtImageSurface.h"
#include "support/TemporaryFolder.h"

#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace gyrelle {
namespace {

// A path as one word of a shell command, whatever it holds: the tree may live anywhere.
std::string quoted(const std::filesystem::path& path) {
    std::string word = "'";
    for (const char c : path.string()) {
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return word + "'";
}

namespace fs = std::filesystem;

class RenderPng : public TemporaryFolderTest {
protected:
    // Runs the tool with `args` and returns its exit code; what it printed on errors is kept.
    int render(const std::string& args) {
        const fs::path errors = folder / "stderr";
        const std::string command =
            quoted(GYRELLE_RENDER_TOOL) + " " + args + " 2>" + quoted(errors) + " >/dev/null";
        const int status = std::system(command.c_str());
        std::ifstream in(errors);
        errorText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        fs::remove(errors);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string errorText;
};

// What a fresh saver window of that size draws in `ticks` ticks from `seed`.
QImage saverPicture(int width, int height, int lineWidth, std::uint64_t seed, int ticks) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QtImageSurface surface(image);
    surface.setDrawWidth(lineWidth);
    TickSequence sequence(seed, defaultSettings());
    for (int i = 0; i < ticks; ++i) {
        sequence.tick(surface);
    }
    surface.flush();
    return image;
}

TEST_F(RenderPng, IsThePictureTheSaverDrawsPixelForPixel) {
    const fs::path png = folder / "seeded.png";
    ASSERT_EQ(render("--seed 5 --ticks 14 --size 320x200 --width 3 -o " + quoted(png)), 0)
        << errorText;
    const QImage rendered(QString::fromStdString(png.string()));
    ASSERT_FALSE(rendered.isNull());
    const QImage expected = saverPicture(320, 200, 3, 5, 14);
    EXPECT_EQ(rendered.convertToFormat(QImage::Format_RGB32), expected);
    QImage blank(320, 200, QImage::Format_RGB32);
    blank.fill(Qt::black);
    EXPECT_NE(expected, blank); // two empty pictures would prove nothing
}

TEST_F(RenderPng, ABadValueExitsWithTwoAndWritesNoFile) {
    const fs::path png = folder / "bad.png";
    EXPECT_EQ(render("--seed 5 --size 0x200 -o " + quoted(png)), 2);
    EXPECT_THAT(errorText, ::testing::HasSubstr("--size: '0x200' is not WxH"));
    EXPECT_FALSE(fs::exists(png));
    EXPECT_EQ(render("--seed 5 -o " + quoted(folder / "no-such-folder" / "x.png")), 2);
    EXPECT_THAT(errorText, ::testing::HasSubstr("No such file or directory"));
}

} // namespace
} // namespace gyrelle
