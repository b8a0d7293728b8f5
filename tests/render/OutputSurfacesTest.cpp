// The render tool's SVG and points outputs.
#include "render/PointsSurface.h"
#include "render/SvgSurface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace gyrelle::render {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string svgOf(SvgSurface& surface) {
    std::ostringstream out;
    surface.write(out);
    return out.str();
}

constexpr Color magenta{255, 0, 255};
constexpr Color green{0, 255, 0};

TEST(SvgSurface, MapsTheLogicalSystemOntoThePixelsOfThePicture) {
    SvgSurface surface(200, 100);
    surface.setScale(-10, -10, 10, 10);
    surface.plotPoint(-10, -10, magenta);
    // With this scale 20 logical units span 200 pixels across and 100 down, so the last point,
    // 0.5,0, lands at x = (0.5 + 10) / 20 * 200 = 105 and y = (0 + 10) / 20 * 100 = 50. Y is not
    // flipped: -10 is the top edge.
    surface.lineTo(10, 10, magenta);
    surface.lineTo(0.5f, 0, magenta);
    const std::string svg = svgOf(surface);
    EXPECT_THAT(svg, HasSubstr("width=\"200\" height=\"100\" viewBox=\"0 0 200 100\""));
    EXPECT_THAT(svg, HasSubstr("<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>"));
    EXPECT_THAT(svg, HasSubstr("<circle cx=\"0\" cy=\"0\" r=\"0.5\" fill=\"#ff00ff\"/>"));
    // The plotted point is both a circle of its own and the first vertex of the line that follows
    // it.
    EXPECT_THAT(svg, HasSubstr("<polyline stroke=\"#ff00ff\" stroke-width=\"1\" "
                               "points=\"0,0 200,100 105,50\"/>"));
}

// One polyline per run of one colour and width, each starting where the last one ended.
TEST(SvgSurface, StartsANewLineWhereColourOrWidthChanges) {
    SvgSurface surface(20, 20);
    surface.setScale(0, 0, 20, 20);
    surface.plotPoint(1, 1, magenta);
    surface.lineTo(2, 2, magenta);
    surface.lineTo(3, 3, green);
    // The colour stays green here, so only the width can cause the third polyline.
    surface.setDrawWidth(17);
    surface.lineTo(4, 4, green);
    const std::string svg = svgOf(surface);
    EXPECT_THAT(svg, HasSubstr("stroke=\"#ff00ff\" stroke-width=\"1\" points=\"1,1 2,2\""));
    EXPECT_THAT(svg, HasSubstr("stroke=\"#00ff00\" stroke-width=\"1\" points=\"2,2 3,3\""));
    EXPECT_THAT(svg, HasSubstr("stroke=\"#00ff00\" stroke-width=\"17\" points=\"3,3 4,4\""));
}

TEST(SvgSurface, ClearingDropsEverythingDrawnBeforeButKeepsTheCurrentPoint) {
    SvgSurface surface(20, 20);
    surface.setScale(0, 0, 20, 20);
    surface.plotPoint(1, 1, magenta);
    surface.lineTo(2, 2, magenta);
    surface.clear();
    surface.lineTo(5.3f, 6, green);
    const std::string svg = svgOf(surface);
    // Magenta was used only before the clearing, so its absence shows that the dot and the line
    // are both gone.
    EXPECT_THAT(svg, Not(HasSubstr("#ff00ff")));
    // The line starts at 2,2, the end of a line no longer in the picture.
    EXPECT_THAT(svg, HasSubstr("points=\"2,2 5.3,6\""));
}

TEST(PointsSurface, WritesEveryPointAsTheShortestTextOfItsFloat) {
    std::ostringstream out;
    PointsSurface surface(out);
    surface.setScale(-10, -10, 10, 10);
    surface.plotPoint(0.45f, 0, magenta);
    surface.lineTo(-1.2f, 1e-7f, magenta);
    surface.clear();
    surface.lineTo(3.14159274f, -7.5f, green);
    // Coordinates stay logical despite the scale, colours are not written, and clearing neither
    // adds a line nor takes back earlier ones. Eight digits are enough to identify the last float,
    // hence 3.1415927.
    EXPECT_EQ(out.str(), "0.45,0\n-1.2,1e-07\n3.1415927,-7.5\n");
}

} // namespace
} // namespace gyrelle::render
