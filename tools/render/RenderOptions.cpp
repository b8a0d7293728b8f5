// The render tool's command line: each option read and checked, and the --help text.
#include "render/RenderOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>

namespace gyrelle::render {
namespace {

// Accepts the text only if all of it is one number. from_chars skips no blanks and takes no plus
// sign, so " 5", "+5" and "5px" all give nullopt, as does a value too large for the type. An
// unsigned type also refuses "-1".
template <typename Number> std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    if constexpr (std::is_floating_point_v<Number>) {
        // from_chars reads "inf" and "nan" as floating-point values. A NaN has to stop here,
        // because both comparisons in parseInRange would be false for it and let it through.
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return value;
}

// Both ends are allowed values. Bad text and a number out of range give the same nullopt, so
// callers report both with the option's one description.
template <typename Number>
std::optional<Number> parseInRange(std::string_view text, Number low, Number high) {
    const auto value = parseNumber<Number>(text);
    if (!value || *value < low || *value > high) {
        return std::nullopt;
    }
    return value;
}

// Splits "a,b,c" (or "WxH") into exactly `count` parts.
std::optional<std::vector<std::string_view>> split(std::string_view text, char separator,
                                                   std::size_t count) {
    // The parts are views into `text` and live no longer than it does. Empty parts are kept and
    // counted: "5," gives "5" and "", and the empty one then fails in parseNumber.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    if (parts.size() != count) {
        return std::nullopt;
    }
    return parts;
}

std::string quoted(std::string_view value) {
    return "'" + std::string(value) + "'";
}

// What the command line said, before the modes are checked against each other.
struct Given {
    // Size, width and paths go straight in here; `drawing` is set only by finish, from one of the
    // next two fields.
    RenderOptions options;
    SeededDrawing seeded;
    // White and the centre 0,0 are real defaults. Kind, teeth and pen ratio are only placeholders,
    // since finish refuses a single pattern unless all four of their options were given.
    ExplicitDrawing pattern{255, 255, 255, PatternKind::Outside, 0, 0, 12, 12, 1.0};
    std::set<std::string_view> names; // every option seen, for the mode checks
};

// Takes the value into `given`; false when it is not what the option expects.
using Apply = std::function<bool(std::string_view, Given&)>;

// `expects` ends the sentence "NAME: 'VALUE' is not ...", so it has to read as a noun phrase.
struct OptionRule {
    std::string_view name;
    std::string_view expects; // how the error describes a good value
    Apply apply;
};

// Takes a value in [low, high] into `field`, or reports it.
template <typename Number, typename Field> Apply intoField(Number low, Number high, Field field) {
    // Captures by copy, because the returned function stays in the option table long after this
    // call. `field` returns a reference to the member to set, and a refused value leaves `given`
    // untouched.
    return [=](std::string_view text, Given& given) -> bool {
        const auto value = parseInRange<Number>(text, low, high);
        if (!value) {
            return false;
        }
        field(given) = *value;
        return true;
    };
}

// The tick makes its pen ratios and centres as k / 10 + offset. A value typed on that grid is
// computed the same way, so the numbers of a pattern the saver drew redraw it bit for bit
// (3.2 typed is 3.2, but the tick's 29 / 10 + 0.3 is one unit in the last place below it).
double onTickGrid(double value, double offset, int lowest, int highest) {
    const double steps = std::round((value - offset) * 10);
    // The tolerance absorbs the rounding of the subtraction and the multiplication. With offset
    // 0.3, 0.35 lies half a step off the grid and is returned as typed; so is 3.3, whose step 30
    // is above the highest, 29.
    const bool onGrid = std::abs((value - offset) * 10 - steps) < 1e-9;
    if (!onGrid || steps < lowest || steps > highest) {
        return value;
    }
    return steps / 10 + offset;
}

// The grid covers the ratios 0.3 to 3.2 in tenths; any other ratio up to maxPenRatio is used
// exactly as typed.
bool applyPen(std::string_view text, Given& given) {
    const auto value = parseInRange<double>(text, 0, maxPenRatio);
    if (!value) {
        return false;
    }
    given.pattern.penRatio = onTickGrid(*value, 0.3, 0, 29);
    return true;
}

// The separator is a lower-case x only, and neither side is stored unless both are good.
bool applySize(std::string_view text, Given& given) {
    const auto parts = split(text, 'x', 2);
    if (!parts) {
        return false;
    }
    const auto width = parseInRange<int>((*parts)[0], 1, maxImageSide);
    const auto height = parseInRange<int>((*parts)[1], 1, maxImageSide);
    // Two sides can each be allowed and still make too many pixels: 8192x8192 is exactly the limit
    // of 67108864 and passes, 8192x8193 does not.
    if (!width || !height || long{*width} * *height > maxImagePixels) {
        return false;
    }
    given.options.imageWidth = *width;
    given.options.imageHeight = *height;
    return true;
}

// Steps 0 to 89 from -4.5 put the grid at -4.5 to 4.4 on each axis. A typed 0 is step 45, and 45 /
// 10 - 4.5 gives 0 again.
bool applyCenter(std::string_view text, Given& given) {
    const auto parts = split(text, ',', 2);
    if (!parts) {
        return false;
    }
    const auto x = parseInRange<double>((*parts)[0], -maxCenter, maxCenter);
    const auto y = parseInRange<double>((*parts)[1], -maxCenter, maxCenter);
    if (!x || !y) {
        return false;
    }
    given.pattern.centerX = onTickGrid(*x, -4.5, 0, 89);
    given.pattern.centerY = onTickGrid(*y, -4.5, 0, 89);
    return true;
}

// Components are stored as they are read, so a bad blue leaves red and green already changed. That
// has no effect because parseCommand gives up on the first false and drops `given`.
bool applyColor(std::string_view text, Given& given) {
    const auto parts = split(text, ',', 3);
    if (!parts) {
        return false;
    }
    int* components[] = {&given.pattern.red, &given.pattern.green, &given.pattern.blue};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto value = parseInRange<int>((*parts)[i], 0, 255);
        if (!value) {
            return false;
        }
        *components[i] = *value;
    }
    return true;
}

// Only the exact lower-case words match.
bool applyKind(std::string_view text, Given& given) {
    if (text == "outside") {
        given.pattern.kind = PatternKind::Outside;
    } else if (text == "inside") {
        given.pattern.kind = PatternKind::Inside;
    } else {
        return false;
    }
    return true;
}

// Sets how the seeded sequence picks its colours; the pen colour of a single pattern comes from
// applyColor.
bool applyColors(std::string_view text, Given& given) {
    if (text == "bright") {
        given.seeded.colors = ColorChoice::BrightPrimary;
    } else if (text == "random") {
        given.seeded.colors = ColorChoice::RandomColors;
    } else {
        return false;
    }
    return true;
}

// An empty name is refused because an empty path means the output is not wanted: "--svg=" would
// otherwise pass and write nothing.
Apply intoPath(std::string RenderOptions::*field) {
    return [=](std::string_view text, Given& given) -> bool {
        if (text.empty()) {
            return false;
        }
        given.options.*field = std::string(text);
        return true;
    };
}

// Built once, on the first call, and kept until the program ends; findOption's pointers and the
// views in Given::names rely on that. The limits in the descriptions are typed by hand, so a
// changed constant needs its text changed too.
const std::vector<OptionRule>& optionTable() {
    static const std::vector<OptionRule> table{
        {"--seed", "a whole number from 0 to 18446744073709551615",
         intoField<std::uint64_t>(
             0, std::numeric_limits<std::uint64_t>::max(),
             [](Given & g) -> auto& { return g.seeded.seed; })},
        {"--ticks", "a whole number from 1 to 1000000",
         intoField<long>(
             1, maxTicks, [](Given & g) -> auto& { return g.seeded.ticks; })},
        {"--erase", "a whole number from 0 to 1000000",
         intoField<long>(
             0, maxTicks, [](Given & g) -> auto& { return g.seeded.patternsBeforeErase; })},
        {"--colors", "bright or random", applyColors},
        {"--kind", "outside or inside", applyKind},
        {"--ring", "a tooth count from 1 to 10000",
         intoField<int>(
             1, maxTeeth, [](Given & g) -> auto& { return g.pattern.ringTeeth; })},
        {"--wheel", "a tooth count from 1 to 10000",
         intoField<int>(
             1, maxTeeth, [](Given & g) -> auto& { return g.pattern.wheelTeeth; })},
        {"--pen", "a pen ratio from 0 to 1000", applyPen},
        {"--center", "X,Y with each from -1000 to 1000", applyCenter},
        {"--color", "R,G,B with each from 0 to 255", applyColor},
        {"--size", "WxH with each side from 1 to 16384 and at most 67108864 pixels", applySize},
        {"--width", "a line width in pixels from 1 to 200",
         intoField<int>(
             1, maxLineWidth, [](Given & g) -> auto& { return g.options.lineWidth; })},
        {"-o", "a file name", intoPath(&RenderOptions::pngPath)},
        {"--svg", "a file name", intoPath(&RenderOptions::svgPath)},
        {"--points", "a file name", intoPath(&RenderOptions::pointsPath)},
    };
    return table;
}

// Names must match in full, with no abbreviations; nullptr means there is no such option.
const OptionRule* findOption(std::string_view name) {
    for (const OptionRule& rule : optionTable()) {
        if (rule.name == name) {
            return &rule;
        }
    }
    return nullptr;
}

// The options of a failed command stay at their defaults; only `error` carries information.
Command failure(std::string message) {
    Command command;
    command.action = Command::Action::Fail;
    command.error = std::move(message);
    return command;
}

// True as soon as one of the names was on the command line. With a single name it asks whether
// that option was given.
bool anyOf(const Given& given, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (given.names.count(name) != 0) {
            return true;
        }
    }
    return false;
}

// Checks that the options make one complete drawing with somewhere to put it.
Command finish(Given& given) {
    // The mode follows from which options were typed, not from their values: "--ticks 1" equals
    // the default and still counts as seeded.
    const bool seeded = anyOf(given, {"--seed", "--ticks", "--erase", "--colors"});
    const bool single =
        anyOf(given, {"--kind", "--ring", "--wheel", "--pen", "--center", "--color"});
    if (seeded && single) {
        return failure("--seed, --ticks, --erase and --colors draw the saver's sequence; they "
                       "cannot be combined with the options of one pattern");
    }
    if (seeded) {
        // The seed has a default in SeededDrawing, but it must be typed before a sequence is
        // drawn.
        if (!anyOf(given, {"--seed"})) {
            return failure("--ticks, --erase and --colors need --seed");
        }
        given.options.drawing = given.seeded;
    } else if (single) {
        // Reports the first missing option in this order. --center and --color may be left out.
        for (std::string_view needed : {"--kind", "--ring", "--wheel", "--pen"}) {
            if (!anyOf(given, {needed})) {
                return failure("one pattern needs --kind, --ring, --wheel and --pen; " +
                               std::string(needed) + " is missing");
            }
        }
        given.options.drawing = given.pattern;
    } else {
        return failure("nothing to draw: give --seed S, or --kind, --ring, --wheel and --pen");
    }
    const RenderOptions& o = given.options;
    if (o.pngPath.empty() && o.svgPath.empty() && o.pointsPath.empty()) {
        return failure("nowhere to write: give -o FILE, --svg FILE or --points FILE");
    }
    // Null for a single pattern, which these limits do not concern.
    if (const auto* run = std::get_if<SeededDrawing>(&o.drawing)) {
        // The most patterns the SVG holds at once: a clear empties it, so neither the ticks nor
        // the erase count can be exceeded, and an erase count of 0 still leaves one. With --ticks
        // 100000 --erase 50000 that is 50000, which is refused; with --erase 10 it is 10.
        const long kept = std::min(run->ticks, std::max(run->patternsBeforeErase, 1L));
        if (!o.svgPath.empty() && kept > maxSvgPatterns) {
            return failure("--svg keeps the patterns since the last clear in memory: at most " +
                           std::to_string(maxSvgPatterns) + " (about 1 GB), not " +
                           std::to_string(kept) + "; lower --erase or --ticks");
        }
        // Clears do not help here, so the limit is on all ticks, whatever --erase says.
        if (!o.pointsPath.empty() && run->ticks > maxPointsTicks) {
            return failure("--points takes about 27 KB a tick: at most " +
                           std::to_string(maxPointsTicks) + " ticks (about 3 GB), not " +
                           std::to_string(run->ticks));
        }
    }
    // Unwanted outputs all have an empty path, so the emptiness tests keep two of them from
    // counting as the same file.
    const bool samePath =
        (!o.pngPath.empty() && (o.pngPath == o.svgPath || o.pngPath == o.pointsPath)) ||
        (!o.svgPath.empty() && o.svgPath == o.pointsPath);
    if (samePath) {
        return failure("each output needs a file of its own");
    }
    Command command;
    command.action = Command::Action::Render;
    command.options = o;
    return command;
}

} // namespace

// Reads from left to right and stops at the first thing that settles the result: "--help --bogus"
// shows the help, "--bogus --help" fails. Rules between options wait for finish, so their order
// does not matter.
Command parseCommand(const std::vector<std::string_view>& args) {
    Given given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;
        // Only the first equals sign separates, so "--svg=a=b" names the file "a=b". Short options
        // are not split, which makes "-o=x" an unknown option.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // With a value attached, as in "--help=x", this is skipped and the lookup below reports an
        // unknown option.
        if ((name == "--help" || name == "-h") && !value) {
            return Command{Command::Action::ShowHelp, {}, {}};
        }
        if (name == "--version" && !value) {
            return Command{Command::Action::ShowVersion, {}, {}};
        }
        const OptionRule* option = findOption(name);
        if (option == nullptr) {
            return failure("unknown option " + quoted(args[i]));
        }
        if (!value) {
            if (i + 1 == args.size()) {
                return failure(std::string(name) +
                               " needs a value: " + std::string(option->expects));
            }
            // The next argument is taken whatever it looks like, so that "--center -1,2" works.
            // Advancing `i` keeps the loop from reading the value as an option.
            value = args[++i];
        }
        // Stores the table's own name, and refuses a repeat even when its value is the same.
        if (!given.names.insert(option->name).second) {
            return failure(std::string(name) + " is given twice");
        }
        // A failure reads like "--ring: '0' is not a tooth count from 1 to 10000".
        if (!option->apply(*value, given)) {
            return failure(std::string(name) + ": " + quoted(*value) + " is not " +
                           std::string(option->expects));
        }
    }
    return finish(given);
}

// The defaults and limits in this text are written out by hand and must be kept in step with
// RenderOptions.h and the option table.
std::string usageText() {
    return R"(Usage: gyrelle-render (--seed S [--ticks N] [--erase N] [--colors bright|random]
                       | --kind outside|inside --ring N --wheel N --pen R
                         [--center X,Y] [--color R,G,B])
                      [--size WxH] [--width W] [-o FILE.png] [--svg FILE.svg] [--points FILE]

Draws what the Gyrelle screen saver would draw, without a display.

What to draw:
  --seed S          the saver's own sequence of patterns from random seed S
  --ticks N         how many ticks of that sequence to draw (default 1)
  --erase N         patterns drawn before the screen is cleared (default 10)
  --colors C        bright (primary colours, the default) or random
  --kind K          one pattern: the wheel rolls outside or inside the ring
  --ring N          teeth of the ring, 1 to 10000, taken as given
  --wheel N         teeth of the wheel, 1 to 10000, taken as given
  --pen R           pen distance from the wheel's centre in wheel radii, 0 to 1000
  --center X,Y      centre of the ring; the screen runs from -10 to 10 (default 0,0)
  --color R,G,B     pen colour, each 0 to 255 (default 255,255,255)

How and where:
  --size WxH        picture size in pixels (default 1920x1080)
  --width W         line width in pixels, 1 to 200 (default 1)
  -o FILE           write the picture as PNG
  --svg FILE        write the same drawing as SVG
  --points FILE     write the points handed to the drawing surface, one "x,y" line per step

  --help            show this text
  --version         show the version

Options also take the form --name=value. A file is written only when everything succeeded;
on a bad option or a file that cannot be written the exit code is 2. With --svg at most 40000
patterns since the last clear, with --points at most 100000 ticks.
)";
}

} // namespace gyrelle::render
