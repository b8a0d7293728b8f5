#include "startup/CommandLine.h"

namespace gyrelle {
namespace {

constexpr std::string_view blanks = " \t";

std::size_t endOfProgramPath(std::string_view line) {
    if (line.starts_with('"')) {
        const std::size_t closing = line.find('"', 1);
        return closing == std::string_view::npos ? line.size() : closing + 1;
    }
    const std::size_t blank = line.find_first_of(blanks);
    return blank == std::string_view::npos ? line.size() : blank;
}

} // namespace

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
