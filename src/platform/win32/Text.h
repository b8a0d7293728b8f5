// Text between the core's UTF-8 and the system's UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace gyrelle {

// The core's text is UTF-8; the system's is UTF-16.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

} // namespace gyrelle
