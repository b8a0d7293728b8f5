// The render tool's command line: defaults, every option, the tick's grid and bad lines.
#include "render/RenderOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace gyrelle::render {
namespace {

using Action = Command::Action;

// Splits at white space only and knows no quoting, so a word can hold no space and cannot be
// empty; an empty line gives no words. The storage is shared by all calls: the next call clears
// it, and views from the call before must not be used after that.
std::vector<std::string_view> words(const std::string& line) {
    static std::vector<std::string> storage; // keeps the views valid for the test's life
    storage.clear();
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        storage.push_back(word);
    }
    // The views are taken only once the storage is complete. Taken inside the loop, they could
    // dangle when the vector grows and moves its strings.
    return {storage.begin(), storage.end()};
}

// The words go in without a program name in front: the first one is already an option.
Command parse(const std::string& line) {
    return parseCommand(words(line));
}

TEST(RenderOptions, SeededRunTakesItsDefaultsFromTheSettings) {
    const Command c = parse("--seed 7 --svg out.svg");
    // This has to stop the test on failure: std::get below throws if the drawing is not a seeded
    // one, and the parser's message would be lost.
    ASSERT_EQ(c.action, Action::Render) << c.error;
    const auto& seeded = std::get<SeededDrawing>(c.options.drawing);
    EXPECT_EQ(seeded.seed, 7u);
    EXPECT_EQ(seeded.ticks, 1);
    EXPECT_EQ(seeded.patternsBeforeErase, 10);
    EXPECT_EQ(seeded.colors, ColorChoice::BrightPrimary);
    EXPECT_EQ(c.options.imageWidth, 1920);
    EXPECT_EQ(c.options.imageHeight, 1080);
    EXPECT_EQ(c.options.lineWidth, 1);
    EXPECT_EQ(c.options.svgPath, "out.svg");
    // An output that the line does not name keeps an empty path.
    EXPECT_TRUE(c.options.pngPath.empty());
}

TEST(RenderOptions, EveryOptionOfASeededRun) {
    // Mixes the two ways to give a value, after an equals sign and as the next word. The seed is
    // the largest 64-bit unsigned number, 2^64 - 1, which a signed parse could not hold, and 0 is
    // a valid value for --erase though not for --ticks.
    const Command c = parse("--seed=18446744073709551615 --ticks 40 --erase=0 --colors random "
                            "--size 640x480 --width 17 -o a.png --svg b.svg --points c.txt");
    ASSERT_EQ(c.action, Action::Render) << c.error;
    const auto& seeded = std::get<SeededDrawing>(c.options.drawing);
    EXPECT_EQ(seeded.seed, 18446744073709551615u);
    EXPECT_EQ(seeded.ticks, 40);
    EXPECT_EQ(seeded.patternsBeforeErase, 0);
    EXPECT_EQ(seeded.colors, ColorChoice::RandomColors);
    EXPECT_EQ(c.options.imageWidth, 640);
    EXPECT_EQ(c.options.imageHeight, 480);
    EXPECT_EQ(c.options.lineWidth, 17);
    EXPECT_EQ(c.options.pngPath, "a.png");
    EXPECT_EQ(c.options.pointsPath, "c.txt");
}

TEST(RenderOptions, OnePatternTakesItsTeethAsGiven) {
    const Command c = parse(
        "--kind inside --ring 7 --wheel 1 --pen 0.55 --center -3.25,10 --color 1,2,3 -o x.png");
    ASSERT_EQ(c.action, Action::Render) << c.error;
    // The values stand in the order colour, kind, centre, ring, wheel, pen. The pen's 0.55 and the
    // centre's -3.25 are not on the tick's grid of tenths, and they must equal the plain literals
    // exactly.
    const PatternParams expected{1, 2, 3, PatternKind::Inside, -3.25, 10, 7, 1, 0.55};
    EXPECT_EQ(std::get<ExplicitDrawing>(c.options.drawing), expected);
}

TEST(RenderOptions, OnePatternDefaultsToAWhiteCurveInTheMiddle) {
    // A points file alone is enough of an output; no picture has to be asked for.
    const Command c = parse("--kind outside --ring 12 --wheel 12 --pen 1 --points p");
    ASSERT_EQ(c.action, Action::Render) << c.error;
    const PatternParams expected{255, 255, 255, PatternKind::Outside, 0, 0, 12, 12, 1.0};
    EXPECT_EQ(std::get<ExplicitDrawing>(c.options.drawing), expected);
}

// The saver makes 3.2 as 29 / 10 + 0.3 and -1.2 as 33 / 10 - 4.5; typed, they must come out the
// same to the last bit so that the picture is the same.
TEST(RenderOptions, ValuesOnTheTicksGridAreComputedAsTheTickComputesThem) {
    const Command c = parse("--kind outside --ring 12 --wheel 12 --pen 3.2 --center -1.2,4.4 "
                            "--svg s");
    ASSERT_EQ(c.action, Action::Render) << c.error;
    const auto& p = std::get<ExplicitDrawing>(c.options.drawing);
    // The comparison is exact on purpose. In doubles 29.0 / 10 + 0.3 gives 3.1999999999999997 and
    // 33.0 / 10 - 4.5 gives -1.2000000000000002, so simply parsing the typed text would miss both
    // by one last bit.
    EXPECT_EQ(p.penRatio, 29.0 / 10 + 0.3);
    EXPECT_EQ(p.centerX, 33.0 / 10 - 4.5);
    EXPECT_EQ(p.centerY, 89.0 / 10 - 4.5);
}

TEST(RenderOptions, HelpAndVersionWinOverEverythingAfterThem) {
    EXPECT_EQ(parse("--help").action, Action::ShowHelp);
    // The unknown option after -h is not reported, because help has already decided the action.
    EXPECT_EQ(parse("-h --bogus").action, Action::ShowHelp);
    EXPECT_EQ(parse("--version").action, Action::ShowVersion);
    EXPECT_THAT(usageText(), ::testing::HasSubstr("--points FILE"));
}

TEST(RenderOptions, BadCommandLinesSayWhatIsWrong) {
    // A complete drawing without an output, ending in a space so that a row can append its own
    // options. Such a row adds the one thing that is wrong; the second --pen, for instance, is a
    // duplicate only because this text already has one.
    const std::string pattern = "--kind outside --ring 12 --wheel 12 --pen 1 ";
    const struct {
        std::string line;
        // Only a part of the expected error, enough to tell which check refused the line. In the
        // size row, 16384 * 16384 is 268435456 pixels, four times the limit the message names.
        std::string message;
    } cases[] = {
        {"", "nothing to draw"},
        {"--seed 1", "nowhere to write"},
        {"--bogus 1 --seed 1 --svg s", "unknown option '--bogus'"},
        {"--seed", "--seed needs a value"},
        {"--seed -1 --svg s", "--seed: '-1' is not a whole number"},
        {"--seed 1 --seed 2 --svg s", "--seed is given twice"},
        {"--seed 1 --ticks 0 --svg s", "--ticks: '0' is not a whole number from 1"},
        {"--seed 1 --ticks 12x --svg s", "--ticks: '12x' is not"},
        {"--seed 1 --colors pastel --svg s", "--colors: 'pastel' is not bright or random"},
        {"--ticks 3 --svg s", "need --seed"},
        {"--seed 1 --ring 12 --svg s", "cannot be combined"},
        {"--kind sideways --ring 12 --wheel 12 --pen 1 --svg s", "--kind: 'sideways' is not"},
        {"--kind outside --ring 0 --wheel 12 --pen 1 --svg s", "--ring: '0' is not a tooth count"},
        {"--kind outside --ring 12 --wheel 10001 --pen 1 --svg s", "--wheel: '10001'"},
        {"--kind outside --ring 12 --wheel 12 --svg s", "--pen is missing"},
        {pattern + "--pen 1 --svg s", "--pen is given twice"},
        {"--kind outside --ring 12 --wheel 12 --pen nan --svg s", "--pen: 'nan' is not"},
        {pattern + "--center 1 --svg s", "--center: '1' is not X,Y"},
        {pattern + "--center 1,inf --svg s", "--center: '1,inf'"},
        {pattern + "--color 1,2,256 --svg s", "--color: '1,2,256' is not R,G,B"},
        {pattern + "--color 1,2 --svg s", "--color: '1,2'"},
        {pattern + "--size 0x1080 --svg s", "--size: '0x1080' is not WxH"},
        {pattern + "--size 1920 --svg s", "--size: '1920'"},
        {pattern + "--size 16384x16384 --svg s", "at most 67108864 pixels"},
        {pattern + "--width 0 --svg s", "--width: '0' is not a line width"},
        {pattern + "--svg=", "--svg: '' is not a file name"},
        {pattern + "--svg same --points same", "a file of its own"},
        {pattern + "--help=yes", "unknown option '--help=yes'"},
        {"--seed 1 --ticks 1000000 --erase 1000000 --svg s", "at most 40000 (about 1 GB)"},
        {"--seed 1 --ticks 100001 --erase 0 --svg s --points p", "at most 100000 ticks"},
        {"--seed 1 --ticks 1000000 --points p", "--points takes about 27 KB a tick"},
    };
    // The checks do not stop the loop, so one run shows every failing row, each labelled with its
    // command line.
    for (const auto& c : cases) {
        const Command command = parse(c.line);
        EXPECT_EQ(command.action, Action::Fail) << c.line;
        EXPECT_THAT(command.error, ::testing::HasSubstr(c.message)) << c.line;
    }
}

} // namespace
} // namespace gyrelle::render
