// What a window of the Windows installer shows, for tests/package/windows-pages.bash.
//   installer-probe list TITLE      a line for each visible control of the window titled
//       TITLE (NSIS may end it with spaces): id|class|x,y,w,h|text|w,h, the last the text's
//       extent on one line in the installer's font, all in the window's pixels; first the
//       window's own line, with its DPI in place of the id.
//   installer-probe click TITLE ID  clicks the visible button of that id, as the mouse does.
// Exit status 2 when no such window or enabled button is shown, 1 on a wrong command line.
#define _WIN32_WINNT 0x0A00 // GetDpiForWindow
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

static void print_utf8(const wchar_t* text) {
    char bytes[16384];
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    fputs(size > 0 ? bytes : "?", stdout);
}

// The extent of text on one line in the installer's font: NSIS's dialogs ask for MS Shell
// Dlg at 8 points, as the dialog manager makes it at the window's DPI. (A font handle of
// another process cannot be selected here.)
static SIZE one_line_extent(HWND control, const wchar_t* text, int dpi) {
    SIZE extent = {0, 0};
    LOGFONTW shape = {.lfHeight = -MulDiv(8, dpi, 72), .lfCharSet = DEFAULT_CHARSET};
    wcscpy(shape.lfFaceName, L"MS Shell Dlg");
    HFONT font = CreateFontIndirectW(&shape);
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text, (int)wcslen(text), &extent);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    DeleteObject(font);
    return extent;
}

static void print_control(HWND top, HWND control, int id) {
    int dpi = (int)GetDpiForWindow(top);
    wchar_t name[64], text[4096] = L"";
    RECT box;
    GetClassNameW(control, name, 64);
    // Asked, not read from the window: an edit control of another process keeps its own.
    DWORD_PTR copied;
    SendMessageTimeoutW(control, WM_GETTEXT, 4096, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &copied);
    GetWindowRect(control, &box);
    MapWindowPoints(HWND_DESKTOP, top, (POINT*)&box, 2);
    SIZE extent = one_line_extent(control, text, dpi);
    printf("%d|", id);
    print_utf8(name);
    printf("|%ld,%ld,%ld,%ld|", box.left, box.top, box.right - box.left, box.bottom - box.top);
    for (wchar_t* c = text; *c; ++c)
        if (*c == L'\r' || *c == L'\n' || *c == L'|')
            *c = L' ';
    print_utf8(text);
    printf("|%ld,%ld\n", extent.cx, extent.cy);
}

static BOOL CALLBACK print_visible(HWND control, LPARAM top) {
    if (IsWindowVisible(control))
        print_control((HWND)top, control, GetDlgCtrlID(control));
    return TRUE;
}

struct search {
    const wchar_t* title;
    HWND found;
};

// NSIS ends the title with its page's subcaption, a space on the Modern UI's pages.
static BOOL CALLBACK match_title(HWND window, LPARAM search_param) {
    struct search* search = (struct search*)search_param;
    wchar_t text[256];
    int length = GetWindowTextW(window, text, 256);
    while (length > 0 && text[length - 1] == L' ')
        text[--length] = 0;
    if (IsWindowVisible(window) && wcscmp(text, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

static HWND find_shown(const wchar_t* title) {
    struct search search = {title, NULL};
    EnumWindows(match_title, (LPARAM)&search);
    return search.found;
}

struct by_id {
    int id;
    HWND found;
};

static BOOL CALLBACK match_id(HWND control, LPARAM search_param) {
    struct by_id* search = (struct by_id*)search_param;
    if (IsWindowVisible(control) && GetDlgCtrlID(control) == search->id) {
        search->found = control;
        return FALSE;
    }
    return TRUE;
}

// The visible control of that id, on the window itself or on the page it shows.
static HWND find_control(HWND top, int id) {
    struct by_id search = {id, NULL};
    EnumChildWindows(top, match_id, (LPARAM)&search);
    return search.found;
}

int wmain(int argc, wchar_t** argv) {
    // Pixels as the installer has them, whatever scaling Windows would give a program that
    // does not know the DPI.
    SetProcessDPIAware();
    if (argc < 3)
        return 1;
    HWND top = find_shown(argv[2]);
    if (!top)
        return 2;
    if (wcscmp(argv[1], L"list") == 0 && argc == 3) {
        print_control(top, top, (int)GetDpiForWindow(top));
        EnumChildWindows(top, print_visible, (LPARAM)top);
        return 0;
    }
    if (wcscmp(argv[1], L"click") == 0 && argc == 4) {
        HWND button = find_control(top, _wtoi(argv[3]));
        if (!button || !IsWindowEnabled(button))
            return 2;
        PostMessageW(button, BM_CLICK, 0, 0);
        return 0;
    }
    return 1;
}
