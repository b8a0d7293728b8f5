// The settings file's one line: its numbers, its fields, and reading it back.
#include "settings/SettingsFormat.h"

#include "settings/SettingsPrinting.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace gyrelle {
namespace {

using namespace std::string_literals; // "\0" inside a literal needs the s suffix

// Default-constructed, so it holds no number: it is written as an empty field, and a field with
// nothing but blanks reads back equal to it.
const SettingValue unset;
// 1,048,576 spaces, put around a whole line to show that blanks of such length do not change what
// is read.
const std::string megabyte(std::size_t{1} << 20, ' ');

// Keeps failure messages short: the megabyte inputs would flood the log. Printing comes before
// cutting, so control characters are already escaped and the 80 counts printed characters, opening
// quote included.
std::string shown(const std::string& text) {
    const std::string printed = ::testing::PrintToString(text);
    return printed.size() <= 80 ? printed : printed.substr(0, 80) + "...";
}

TEST(FormatNumber, WritesPlainDecimalWithAtMostFifteenSignificantDigits) {
    const double largest = std::numeric_limits<double>::max();
    // 0.1 + 0.2 is stored as 0.30000000000000004; fifteen digits give 0.300000000000000, and the
    // trailing zeros go, leaving "0.3". The largest double, 1.7976931348623157e308, would round up
    // to ...232, which is beyond the range and could not be read back, so ...231 is expected. NaN
    // and the infinities have no plain decimal form and give an empty text.
    const struct {
        double number;
        std::string text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {300, "300"},
        {-5, "-5"},
        {2010, "2010"},
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {0.1 + 0.2, "0.3"},
        {401.95979899497485, "401.959798994975"},
        {8.839195979899497, "8.8391959798995"},
        {123456789012345678.0, "123456789012346000"},
        {999999999999999.9, "1000000000000000"}, // rounding carries into a new digit
        {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"},
        {-1.5e-10, "-0.00000000015"},
        {largest, "179769313486231" + std::string(294, '0')}, // rounded down to stay in range
        {-largest, "-179769313486231" + std::string(294, '0')},
        {std::numeric_limits<double>::denorm_min(),
         "0." + std::string(323, '0') + "494065645841247"},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
        {-std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.number), c.text) << "for " << c.text;
    }
}

TEST(FormatSettingsLine, WritesFourFieldsAndCrLfWithUnsetAsEmpty) {
    EXPECT_EQ(formatSettingsLine(defaultSettings()), "300,10,0,1\r\n");
    EXPECT_EQ(formatSettingsLine({401, 8, unset, unset}), "401,8,,\r\n");
    EXPECT_EQ(formatSettingsLine({412, 9, 1, 5}), "412,9,1,5\r\n");
    // The unset third value still gets its comma, so the 1 stays in the fourth place.
    EXPECT_EQ(formatSettingsLine({401.95979899497485, 8.839195979899497, unset, 1}),
              "401.959798994975,8.8391959798995,,1\r\n");
    EXPECT_EQ(formatSettingsLine({}), ",,,\r\n");
}

TEST(ParseSettings, AcceptsFourFieldsOfNumbersOrNothing) {
    // Line breaks separate fields as commas do, and CR LF counts as one break. Whatever follows
    // the fourth field is ignored, even a NUL. 0e9999 is plain zero despite its exponent.
    const struct {
        std::string text;
        Settings expected;
    } cases[] = {
        {"300,10,0,1\r\n", defaultSettings()},
        {"300,10,0,1", defaultSettings()},
        {"401,8,,\r\n", {401, 8, unset, unset}},
        {",,,\r\n", {}},
        {"401,8,,", {401, 8, unset, unset}}, // a final comma opens an empty field
        {" 300 ,\t10\t,  0,1 \r\n", defaultSettings()},
        {"  \t,10,0,1\r\n", {unset, 10, 0, 1}},
        {"300\r\n10\r\n0\r\n1\r\n", defaultSettings()},
        {"300\n10\r0\r\n1", defaultSettings()},
        {"300\r\n\r\n0,1", {300, unset, 0, 1}}, // an empty line is an empty field
        {"1,2,3,4,text,nan,\0\r\n"s, {1, 2, 3, 4}},
        {"-5,+7,1e3,.5", {-5, 7, 1000, 0.5}},
        {"1.,2.50,1E+2,-0", {1, 2.5, 100, 0}},
        {"401.959798994975,8.8391959798995,0,1", {401.959798994975, 8.8391959798995, 0, 1}},
        {"1e308,-1e308,4.9e-324,0e9999", {1e308, -1e308, 4.9e-324, 0}},
        {megabyte + "300,10,0,1" + megabyte, defaultSettings()},
    };
    for (const auto& c : cases) {
        // The result is an optional, so a rejected text compares unequal and fails here without
        // being dereferenced.
        EXPECT_EQ(parseSettings(c.text), c.expected) << "for " << shown(c.text);
    }
}

TEST(ParseSettings, RejectsShortFilesAndFieldsThatAreNoPlainNumber) {
    // A number too large or too small for a double is refused, not turned into infinity or zero.
    // The s suffix matters: without it "300,10,0,1\0" would end before the NUL and be a valid
    // line.
    const std::string cases[] = {
        "",
        "\r\n",
        "250,5\r\n",
        "300,10,0\r\n",
        "401,8,\r\n",
        "401,8,", // a line needs three commas
        "300,10,0,one",
        "abc,10,0,1",
        "3 00,10,0,1",
        "300;10;0;1",
        "\"300\",10,0,1",
        "nan,10,0,1",
        "inf,10,0,1",
        "-infinity,10,0,1",
        "0x10,10,0,1",
        "1e400,10,0,1",
        "-1e400,10,0,1",
        "1e-400,10,0,1",
        "1e,2,3,4",
        "e5,2,3,4",
        ".,2,3,4",
        "-,2,3,4",
        "+-1,2,3,4",
        "1.2.3,2,3,4",
        "1e+,2,3,4",
        "1 e5,2,3,4",
        "300,10,0,1\0"s,
        "\0,10,0,1"s,
        std::string(std::size_t{1} << 20, '9') + ",1,1,1",
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(parseSettings(text), std::nullopt) << "for " << shown(text);
    }
}

TEST(SettingsLine, ReadsBackToARecordThatWritesTheSameLine) {
    const double largest = std::numeric_limits<double>::max();
    // Both extremes are here because a largest value rounded up would be refused on reading.
    const Settings records[] = {
        defaultSettings(),
        {401, 8, unset, unset},
        {},
        {401.95979899497485, 8.839195979899497, 1, 17},
        {largest, -largest, std::numeric_limits<double>::denorm_min(), -1e-300},
        {0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, 123456789.123456789},
    };
    for (const Settings& record : records) {
        const std::string line = formatSettingsLine(record);
        const auto read = parseSettings(line);
        // An assertion, since the next line dereferences the result.
        ASSERT_TRUE(read.has_value()) << "for " << shown(line);
        // Lines are compared, not records: 401.95979899497485 is written as 401.959798994975,
        // which reads back as a slightly different double but writes the same text.
        EXPECT_EQ(formatSettingsLine(*read), line);
    }
    // Values of at most fifteen digits lose nothing, so here the record itself must come back,
    // unset fields included.
    const Settings exact = {401, 8, unset, unset};
    EXPECT_EQ(parseSettings(formatSettingsLine(exact)), exact);
}

} // namespace
} // namespace gyrelle
