// Changes the display's mode as a program on Windows does (a game, the display settings):
// change-display WIDTH HEIGHT. Ends with 0 when the system took the mode.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: change-display WIDTH HEIGHT\n", stderr);
        return 2;
    }
    DEVMODEW mode = {};
    mode.dmSize = sizeof(mode);
    mode.dmPelsWidth = static_cast<DWORD>(std::atoi(argv[1]));
    mode.dmPelsHeight = static_cast<DWORD>(std::atoi(argv[2]));
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    const LONG result = ChangeDisplaySettingsW(&mode, 0);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        std::fprintf(stderr, "change-display: the system refused the mode (%ld)\n", result);
        return 1;
    }
    return 0;
}
