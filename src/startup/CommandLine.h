#pragma once

#include <string>
#include <string_view>

namespace gyrelle {

// What follows the program path on a whole command line, as Windows hands it over: the path
// is everything up to the closing quote when it starts with one, else up to the first space
// or tab. Blanks between the path and the arguments, and after the arguments, are dropped.
std::string argumentsAfterProgramPath(std::string_view commandLine);

} // namespace gyrelle
