// The saver window `screener` on Win32: its windows' messages, handed to the core.
#include "platform/win32/Win32Saver.h"

#include "platform/win32/WindowClass.h"

#include <windowsx.h>

#include <utility>

namespace gyrelle {
namespace {

// Posted to the pattern window once the system has told every window of a display change.
constexpr UINT followDisplaysMessage = WM_APP + 1;

} // namespace

Win32Saver::Win32Saver(Module11& module, ProcessServices& process, RandomSource& random,
                       std::filesystem::path settingsPath)
    : windows_(&forwardToOwner<Win32Saver>, this),
      screens_(windows_, module, {random, cursor_, process, timer_}, std::move(settingsPath)) {}

LRESULT Win32Saver::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (handleInput(window, message, l)) {
        return 0;
    }
    screener& saver = screens_.saver();
    switch (message) {
    case WM_PAINT:
        windows_.paint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers every pixel
    case WM_KILLFOCUS:
        saver.Form_LostFocus();
        return 0;
    case WM_ACTIVATEAPP:
        // Sent to each of our windows when another program's window takes the activation;
        // the activation moving between our own windows raises none.
        if (w == FALSE) {
            saver.App_Deactivate();
        }
        return 0;
    case WM_SYSCOMMAND:
        if ((w & 0xFFF0) == SC_SCREENSAVE) {
            return 0; // already running
        }
        break;
    case WM_CLOSE:
        saver.Form_Unload();
        return 0;
    case WM_DISPLAYCHANGE:
        if (!displaysChanging_) {
            displaysChanging_ = true;
            PostMessageW(reinterpret_cast<HWND>(screens_.patternWindow()), followDisplaysMessage, 0,
                         0);
        }
        return 0;
    case followDisplaysMessage:
        displaysChanging_ = false;
        screens_.displaysChanged();
        return 0;
    case WM_ENDSESSION:
        if (w != FALSE) {
            saver.Form_Unload();
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
}

// Waits for messages until the next tick is due; a wait that times out is the tick, and a
// tick is taken without a look at the message queue, so under Wine it costs one request to its
// server, the wait. Messages that came meanwhile, input among them, are all handled before the
// next wait, and a wait returns at once while any are queued. The whole pattern is drawn
// before the next message.
int Win32Saver::run() {
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjectsEx(0, nullptr, timer_.untilDue(), QS_ALLINPUT,
                                                       MWMO_INPUTAVAILABLE);
        if (woke == WAIT_FAILED) {
            WaitMessage(); // not to spin: wait for messages alone
        }
        if (woke != WAIT_TIMEOUT) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    return static_cast<int>(message.wParam);
                }
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        if (timer_.takeTick()) {
            screens_.tick();
        }
    }
}

// Buttons of any kind count as a click; a key gives key down and, for a character, key
// press. Keys do not reach DefWindowProc, so Alt+F4 is a key like any other.
bool Win32Saver::handleInput(HWND window, UINT message, LPARAM l) {
    screener& saver = screens_.saver();
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        saver.Form_Click();
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        saver.Form_KeyDown();
        return true;
    case WM_CHAR:
    case WM_SYSCHAR:
        saver.Form_KeyPress();
        return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        saver.Form_MouseWheel();
        return true;
    case WM_MOUSEMOVE: {
        POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        ClientToScreen(window, &at);
        saver.Form_MouseMove({double(at.x), double(at.y)});
        return true;
    }
    default:
        return false;
    }
}

} // namespace gyrelle
