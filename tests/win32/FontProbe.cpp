// What the fonts of a Windows system (or a Wine prefix) give, for the tests of the dialog's face:
//   font-probe families               the families installed, one a line
//   font-probe ink FACE PIXELS TEXT   the width in pixels of TEXT's ink drawn black on white
//                                     in FACE, bold, PIXELS high (the em), at its own width
// A pixel is ink where it is darker than mid-grey.
#include "platform/win32/Text.h"
#include "platform/win32/Win32.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <set>
#include <string>

namespace {

int CALLBACK noteFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM families) {
    reinterpret_cast<std::set<std::wstring>*>(families)->insert(font->lfFaceName);
    return 1;
}

int printFamilies() {
    const HDC screen = GetDC(nullptr);
    LOGFONTW any = {};
    any.lfCharSet = DEFAULT_CHARSET;
    std::set<std::wstring> families;
    EnumFontFamiliesExW(screen, &any, noteFamily, reinterpret_cast<LPARAM>(&families), 0);
    ReleaseDC(nullptr, screen);
    for (const std::wstring& family : families) {
        std::printf("%s\n", gyrelle::narrow(family).c_str());
    }
    return 0;
}

bool isInk(COLORREF colour) {
    return GetRValue(colour) + GetGValue(colour) + GetBValue(colour) < 3 * 128;
}

// The columns from the first to the last that hold ink.
int inkWidth(HDC picture, SIZE size) {
    int first = size.cx;
    int last = -1;
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            if (isInk(GetPixel(picture, x, y))) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return last < first ? 0 : last - first + 1;
}

// The width of the ink of `text` drawn black on white in `font`, with `margin` pixels of
// room around it for overhangs.
int drawnInkWidth(HFONT font, const wchar_t* text, int margin) {
    const HDC screen = GetDC(nullptr);
    const HDC picture = CreateCompatibleDC(screen);
    const int length = static_cast<int>(std::wcslen(text));
    SelectObject(picture, font);
    SIZE extent = {};
    GetTextExtentPoint32W(picture, text, length, &extent);
    const SIZE size = {extent.cx + 2 * margin, extent.cy + 2 * margin};
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
    SelectObject(picture, bitmap);
    const RECT all = {0, 0, size.cx, size.cy};
    FillRect(picture, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(picture, RGB(0, 0, 0));
    SetBkMode(picture, TRANSPARENT);
    TextOutW(picture, margin, margin, text, length);
    const int width = inkWidth(picture, size);
    DeleteDC(picture);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
    return width;
}

int printInk(const wchar_t* face, int pixels, const wchar_t* text) {
    const HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_SWISS, face);
    std::printf("%d\n", drawnInkWidth(font, text, pixels));
    DeleteObject(font);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY); // lines end in \n, as the shell reads them
    if (argc == 2 && std::wcscmp(argv[1], L"families") == 0) {
        return printFamilies();
    }
    if (argc == 5 && std::wcscmp(argv[1], L"ink") == 0) {
        return printInk(argv[2], _wtoi(argv[3]), argv[4]);
    }
    std::fputs("usage: font-probe families | font-probe ink FACE PIXELS TEXT\n", stderr);
    return 2;
}
