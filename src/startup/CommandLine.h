// The command line: the arguments after the path, "/c" and its window, --help and --version.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gyrelle {

// What follows the program path on a whole command line, as Windows hands it over: the path
// is everything up to the closing quote when it starts with one, else up to the first space
// or tab. Blanks between the path and the arguments, and after the arguments, are dropped.
std::string argumentsAfterProgramPath(std::string_view commandLine);

// The window a screen-saver settings page names after "/c" for the settings to belong to, its
// handle in decimal: "/c:1234" as Windows sends it, also "/C 1234" and "/c1234". A negative
// number is a handle printed as a signed 32-bit value. Nothing when the text names none: no
// number, 0, a number beyond 32 bits, or anything after the number.
std::optional<std::uint32_t> settingsOwnerHandle(std::string_view argumentText);

// What --version says below the program's name and version: who holds the copyright and the
// terms, the licence last.
inline constexpr std::string_view copyrightLines =
    "Copyright (c) 2026 the Gyrelle developers\n"
    "MIT License: free to use, change and share; it comes with no warranty.\n";

// The two requests a person types at a terminal and no screen-saver host sends: exactly one
// argument, spelled exactly "--help" (the usage) or "--version" ("gyrelle <version>" and the
// copyright lines). The text to print for it; nothing for every other command line, which
// startup routes as ever.
std::optional<std::string> informationAsked(int argc, const char* const argv[],
                                            std::string_view version);

// The line for a person who typed a command line that opens nothing (`gyrelle` alone, say)
// at a terminal: how to start the saver or the settings. Nothing for "/s" and "/c", which
// open nothing only when another copy runs. The program says it only on a terminal; a host
// that starts it never sees it.
std::optional<std::string> nothingOpenedHint(std::string_view argumentText);

} // namespace gyrelle
