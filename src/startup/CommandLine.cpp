// The command line: the arguments after the path, "/c" and its window, --help and --version.
#include "startup/CommandLine.h"

#include <algorithm>
#include <charconv>

namespace gyrelle {
namespace {

// Takes command lines apart and words the replies for a terminal; the functions share no state,
// only this set of blanks. argumentsAfterProgramPath asks endOfProgramPath where to cut a whole
// line, then trims the rest. settingsOwnerHandle and nothingOpenedHint look at the very first
// character, so they need text with the path already gone. informationAsked works on the split
// argument array instead and prints nothing itself: the caller gets the text.
constexpr std::string_view blanks = " \t";

std::size_t endOfProgramPath(std::string_view line) {
    // A quoted path may hold blanks: in "a b" /s the closing quote is at 4 and the cut at 5. With
    // no closing quote the whole line counts as path, which leaves no arguments.
    if (line.starts_with('"')) {
        const std::size_t closing = line.find('"', 1);
        return closing == std::string_view::npos ? line.size() : closing + 1;
    }
    const std::size_t blank = line.find_first_of(blanks);
    return blank == std::string_view::npos ? line.size() : blank;
}

} // namespace

std::optional<std::uint32_t> settingsOwnerHandle(std::string_view argumentText) {
    if (argumentText.size() < 2 || argumentText[0] != '/' ||
        (argumentText[1] != 'c' && argumentText[1] != 'C')) {
        return std::nullopt;
    }
    std::string_view number = argumentText.substr(2);
    if (number.starts_with(':')) {
        number.remove_prefix(1);
    }
    // find_first_not_of gives npos when only blanks are left; min turns that into the full length,
    // so the text becomes empty and from_chars then fails on it.
    number.remove_prefix(std::min(number.find_first_not_of(blanks), number.size()));
    const bool negative = number.starts_with('-');
    if (negative) {
        number.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    const char* const end = number.data() + number.size();
    // from_chars reads no minus for an unsigned type, so a second one fails, and stop != end
    // refuses trailing text such as "12x".
    const auto [stop, error] = std::from_chars(number.data(), end, magnitude);
    const std::uint64_t largest = negative ? std::uint64_t{1} << 31 : UINT32_MAX;
    if (error != std::errc() || stop != end || magnitude == 0 || magnitude > largest) {
        return std::nullopt;
    }
    // Subtracting from 0 wraps to the two's complement: -1 becomes 4294967295, and -2147483648,
    // the lowest accepted, becomes 2147483648.
    return static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
}

std::string argumentsAfterProgramPath(std::string_view commandLine) {
    std::string_view rest = commandLine.substr(endOfProgramPath(commandLine));
    const std::size_t first = rest.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    rest = rest.substr(first, rest.find_last_not_of(blanks) - first + 1);
    return std::string(rest);
}

} // namespace gyrelle

namespace gyrelle {
namespace {

constexpr std::string_view usage = R"(Usage: gyrelle /s | /c | --help | --version

Gyrelle is a screen saver: it draws the looping patterns of a toy of toothed rings and
wheels, one after another, and clears the screen after a chosen number of them.

  /s         run the saver full screen; a key, a click or moving the mouse ends it.
             With XSCREENSAVER_WINDOW naming a window (a screen-saver daemon's), it draws
             in that window instead and ends on SIGTERM.
  /c         open the settings: delay, patterns before clearing, colours, line width
  --help     show this text
  --version  show the version

The first two characters count, in any case (/S, /c:77). Any other argument ends the
program at once without showing anything; so does a second copy while one runs.

Settings file: $XDG_CONFIG_HOME/gyrelle.ini, or ~/.config/gyrelle.ini when XDG_CONFIG_HOME
is unset; the defaults are written there when it is missing.

To start the saver after ten idle minutes, with Debian's xautolock:
  xautolock -time 10 -locker 'gyrelle /s'
)";

} // namespace

std::optional<std::string> informationAsked(int argc, const char* const argv[],
                                            std::string_view version) {
    // The count includes the program's name. The null check has to come before a string_view is
    // built from the pointer.
    if (argc != 2 || argv[1] == nullptr) {
        return std::nullopt;
    }
    const std::string_view argument = argv[1];
    if (argument == "--help") {
        return std::string(usage);
    }
    if (argument == "--version") {
        return "gyrelle " + std::string(version) + '\n' + std::string(copyrightLines);
    }
    return std::nullopt;
}

std::optional<std::string> nothingOpenedHint(std::string_view argumentText) {
    // The same prefix rule as in startup: two characters, either case. So "/settings" gets no
    // hint, while an empty text or "/x" does.
    const auto startsWith = [argumentText](char letter) {
        return argumentText.size() >= 2 && argumentText[0] == '/' &&
               (argumentText[1] == letter || argumentText[1] == letter - 'a' + 'A');
    };
    if (startsWith('s') || startsWith('c')) {
        return std::nullopt;
    }
    return std::string("gyrelle: nothing opened; \"gyrelle /s\" starts the saver, \"gyrelle /c\" "
                       "the settings (see gyrelle --help)\n");
}

} // namespace gyrelle
