// The render tool's command line: what to draw, the picture's size, the outputs and limits.
#pragma once

#include "pattern/PatternParams.h"
#include "settings/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gyrelle::render {

// The saver's own sequence of patterns from a fixed seed, clears included.
struct SeededDrawing {
    std::uint64_t seed = 0;
    long ticks = 1;
    long patternsBeforeErase = 10;
    ColorChoice colors = ColorChoice::BrightPrimary;
};

// One pattern from parameters given by the user, its teeth taken as they are.
using ExplicitDrawing = PatternParams;

struct RenderOptions {
    std::variant<SeededDrawing, ExplicitDrawing> drawing;
    int imageWidth = 1920;
    int imageHeight = 1080;
    int lineWidth = 1;
    std::string pngPath; // empty: not wanted
    std::string svgPath;
    std::string pointsPath;
};

struct Command {
    enum class Action { Render, ShowHelp, ShowVersion, Fail };
    Action action = Action::Fail;
    RenderOptions options;
    std::string error; // for Fail: what was wrong, in one line
};

// Reads the command line (without the program name).
Command parseCommand(const std::vector<std::string_view>& args);

// The text printed for --help.
std::string usageText();

// Limits that keep every accepted command finite and its picture in memory.
constexpr int maxTeeth = 10000;
constexpr int maxImageSide = 16384;
constexpr long maxImagePixels = 16384L * 16384L / 4; // 256 MiB of 32-bit pixels
constexpr int maxLineWidth = 200;
constexpr long maxTicks = 1000000;
constexpr double maxPenRatio = 1000;
constexpr double maxCenter = 1000;
// What a seeded run may hold or write, so that a job beyond the machine is refused before it
// starts: the SVG keeps every pattern since the last clear in memory (about 26 KB each), the
// points file takes about 27 KB a tick.
constexpr long maxSvgPatterns = 40000;
constexpr long maxPointsTicks = 100000;

} // namespace gyrelle::render
