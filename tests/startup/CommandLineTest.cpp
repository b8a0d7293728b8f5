// The command line: the arguments after the program path, the owner after /c, and the
// information (--help, --version, the hint) asked for instead of a mode.
#include "startup/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gyrelle {
namespace {

// Puts a program name in front, because informationAsked takes a count and an array laid out like
// main's, with the real arguments starting at index 1. The vector is taken by value so that the
// insert changes only this copy. The version passed here is the one the --version text must
// repeat.
std::optional<std::string> asked(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "gyrelle");
    return informationAsked(static_cast<int>(arguments.size()), arguments.data(), "4.5.6");
}

// The slash and the letter decide, in either case, and what follows them does not matter: "/saver"
// and "/C:77" count as modes, while "s", "-s" and a lone "/" do not.
TEST(Information, ACommandLineThatOpensNothingGetsAHintButTheTwoModesNone) {
    for (const char* opensNothing : {"", "-s", "/p 77", "s", "/", "help"}) {
        const auto hint = nothingOpenedHint(opensNothing);
        // Stops the test on an empty result, since reading through an empty optional below would
        // be undefined.
        ASSERT_TRUE(hint.has_value()) << opensNothing;
        EXPECT_EQ(*hint, "gyrelle: nothing opened; \"gyrelle /s\" starts the saver, \"gyrelle /c\" "
                         "the settings (see gyrelle --help)\n");
    }
    for (const char* mode : {"/s", "/S", "/c", "/C:77", "/saver"}) {
        EXPECT_FALSE(nothingOpenedHint(mode).has_value()) << mode;
    }
}

// The version text is compared whole, while the help is searched for the parts it must hold, so
// its other wording can change without breaking the test.
TEST(Information, OnlyTheTwoExactWordsAloneAreAnswered) {
    EXPECT_EQ(asked({"--version"}), "gyrelle 4.5.6\n"
                                    "Copyright (c) 2026 the Gyrelle developers\n"
                                    "MIT License: free to use, change and share; it comes with no "
                                    "warranty.\n");
    const auto usage = asked({"--help"});
    ASSERT_TRUE(usage.has_value());
    // What a person needs from it: the two modes, the settings file and a daemon line.
    for (const char* part :
         {"Usage: gyrelle", "/s ", "/c ", "XSCREENSAVER_WINDOW", "~/.config/gyrelle.ini",
          "$XDG_CONFIG_HOME/gyrelle.ini", "xautolock -time 10 -locker 'gyrelle /s'"}) {
        EXPECT_NE(usage->find(part), std::string::npos) << part;
    }
    EXPECT_TRUE(usage->ends_with('\n'));

    // Everything else stays startup's: the hosts' arguments and near misses alike.
    const std::vector<std::vector<const char*>> others = {
        {},
        {"/s"},
        {"/c"},
        {"/p", "77"},
        {"-h"},
        {"--HELP"},
        {"--Version"},
        {"--help", "x"},
        {"/s", "--version"},
        {"--help="},
        {"-version"},
        {"--versions"},
        {" --help"},
        {"--version", "--help"},
        {""},
    };
    // An empty optional equals nullopt, so any text returned fails the row. The message tests for
    // an empty list before it reads the first argument.
    for (const auto& arguments : others) {
        EXPECT_EQ(asked(arguments), std::nullopt)
            << arguments.size() << " arguments, first: " << (arguments.empty() ? "" : arguments[0]);
    }
}

// A count of 2 with a null second entry must be noticed before the entry is read as a string, and
// a count of 0 means that no entry may be used.
TEST(Information, AMissingArgumentIsNoRequest) {
    const char* arguments[] = {"gyrelle", nullptr};
    EXPECT_EQ(informationAsked(2, arguments, "1"), std::nullopt);
    EXPECT_EQ(informationAsked(0, arguments, "1"), std::nullopt);
}

// A quoted path ends at its closing quote, even with no blank after it, so "/p 77" is found right
// behind the quote. An unquoted path ends at the first space or tab. Blanks around the arguments
// are dropped, and a quote that never closes leaves no arguments.
TEST(CommandLine, ArgumentsAreWhatFollowsTheProgramPath) {
    const struct {
        const char* line;
        const char* arguments;
    } cases[] = {
        {R"("C:\Program Files\Gyrelle\gyrelle.scr" /s)", "/s"},
        {R"("C:\Windows\SysWOW64\gyrelle.scr" /c:1234)", "/c:1234"},
        {R"("C:\a b\gyrelle.scr"/p 77)", "/p 77"},
        {R"(C:\WINDOWS\gyrelle.scr /S)", "/S"},
        {"gyrelle.scr\t/c 5", "/c 5"},
        {"gyrelle.scr", ""},
        {R"("C:\a b\gyrelle.scr")", ""},
        {"gyrelle.scr   ", ""},
        {"gyrelle.scr  /c  \t ", "/c"},
        {R"("C:\unclosed /s)", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(argumentsAfterProgramPath(c.line), c.arguments) << c.line;
    }
}

// The number is decimal and must fill the rest of the text, after one colon, blanks, both or
// nothing. Accepted values run from -2147483648 to 4294967295, and a negative one keeps its 32-bit
// pattern, so -1 becomes 0xFFFFFFFF. Zero, a plus sign and anything out of range give no owner.
TEST(CommandLine, TheSettingsOwnerIsTheHandleAfterSlashC) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> owner;
    } cases[] = {
        {"/c:1234", 1234},
        {"/C:1234", 1234},
        {"/c 1234", 1234},
        {"/C \t 65568", 65568},
        {"/c1234", 1234},
        {"/c: 77", 77},
        {"/c:4294967295", 0xFFFFFFFF},
        {"/c:-2147483648", 0x80000000},
        {"/c:-1", 0xFFFFFFFF},
        // Names no window: the settings open on their own.
        {"/c", std::nullopt},
        {"/c:", std::nullopt},
        {"/c:0", std::nullopt},
        {"/c:-0", std::nullopt},
        {"/c:garbage", std::nullopt},
        {"/c:12ab", std::nullopt},
        {"/c:12 34", std::nullopt},
        {"/c::12", std::nullopt},
        {"/c:+12", std::nullopt},
        {"/c:--12", std::nullopt},
        {"/c:0x4d2", std::nullopt},
        {"/c:4294967296", std::nullopt},
        {"/c:-2147483649", std::nullopt},
        {"/c:99999999999999999999999", std::nullopt},
        {"/s:1234", std::nullopt},
        {"/p 1234", std::nullopt},
        {"c:1234", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settingsOwnerHandle(c.text), c.owner) << c.text;
    }
}

} // namespace
} // namespace gyrelle
