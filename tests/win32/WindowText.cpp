// Prints the text of the edit control in the top-level window of class CLASS (Notepad's page:
// window-text Notepad), as UTF-8. Ends with 1 when there is no such window or control. A
// window's class, unlike its title, is the same in every language.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring widened(const char* text) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

std::string narrowed(const std::wstring& text) {
    const int wideLength = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: window-text CLASS\n", stderr);
        return 2;
    }
    const HWND window = FindWindowW(widened(argv[1]).c_str(), nullptr);
    const HWND edit =
        window == nullptr ? nullptr : FindWindowExW(window, nullptr, L"Edit", nullptr);
    if (edit == nullptr) {
        std::fprintf(stderr, "window-text: no edit control in a window of class %s\n", argv[1]);
        return 1;
    }
    // WM_GETTEXT crosses processes as a string; the length is asked first.
    const LRESULT length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    const std::string out = narrowed(std::wstring(text.data()));
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
