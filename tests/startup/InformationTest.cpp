/*
 * Checks the texts given in place of opening a window: the replies to --help and --version, and
 * the hint for a command line that opens nothing. Requests go through a helper that builds a
 * main-style argument array, while the hint takes the arguments as one string. Each test calls the
 * functions directly and shares no state with the others, so their order does not matter.
 */
#include "startup/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace gyrelle {
namespace {

// The array holds the program name first, so an empty list still passes a count of 1.
std::optional<std::string> asked(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "gyrelle");
    return informationAsked(static_cast<int>(arguments.size()), arguments.data(), "4.5.6");
}

// The hint is the same text whatever the unusable arguments were, "/p 77" included.
TEST(Information, ACommandLineThatOpensNothingGetsAHintButTheTwoModesNone) {
    for (const char* opensNothing : {"", "-s", "/p 77", "s", "/", "help"}) {
        const auto hint = nothingOpenedHint(opensNothing);
        ASSERT_TRUE(hint.has_value()) << opensNothing;
        EXPECT_EQ(*hint, "gyrelle: nothing opened; \"gyrelle /s\" starts the saver, \"gyrelle /c\" "
                         "the settings (see gyrelle --help)\n");
    }
    for (const char* mode : {"/s", "/S", "/c", "/C:77", "/saver"}) {
        EXPECT_FALSE(nothingOpenedHint(mode).has_value()) << mode;
    }
}

// A request counts only as the sole argument with exact spelling and case: "--HELP", "--help=" and
// "--version" followed by "--help" are all left unanswered.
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
    for (const auto& arguments : others) {
        EXPECT_EQ(asked(arguments), std::nullopt)
            << arguments.size() << " arguments, first: " << (arguments.empty() ? "" : arguments[0]);
    }
}

// The count alone is not trusted: with 2, the second pointer is null, and with 0, not even the
// program name may be assumed.
TEST(Information, AMissingArgumentIsNoRequest) {
    const char* arguments[] = {"gyrelle", nullptr};
    EXPECT_EQ(informationAsked(2, arguments, "1"), std::nullopt);
    EXPECT_EQ(informationAsked(0, arguments, "1"), std::nullopt);
}

} // namespace
} // namespace gyrelle
