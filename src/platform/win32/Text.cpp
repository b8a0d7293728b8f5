// Text between the core's UTF-8 and the system's UTF-16.
#include "platform/win32/Text.h"

#include "platform/win32/Win32.h"

namespace gyrelle {

// Both directions convert in two passes over the same input: the first, given no buffer, returns
// the length needed, and the second fills a string of that length. The size is passed along, so
// the text needs no terminating null.
std::wstring widen(std::string_view utf8) {
    // The system call treats a size of 0 as an error.
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
    return text;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf16.size());
    // Counted in bytes: one UTF-16 unit can need up to three.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

} // namespace gyrelle
