// The process services on Windows: the single-copy mutex, the arguments and the end.
#include "platform/win32/Win32Process.h"

#include "platform/win32/Text.h"
#include "platform/win32/Win32.h"
#include "startup/CommandLine.h"

#include <utility>

namespace gyrelle {

bool Win32Process::previousInstanceRunning(std::string_view) {
    // Asked once: a second create would find this process's own mutex and report another copy.
    if (!tried_) {
        tried_ = true;
        // Never closed: the handle goes with the process.
        const HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Local\\Gyrelle.SingleInstance");
        // A create that opens an existing mutex still succeeds, so only the last error tells; a
        // failed create counts as no other copy.
        otherCopyRunning_ = mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    }
    return otherCopyRunning_;
}

std::string Win32Process::argumentText() {
    return argumentsAfterProgramPath(narrow(GetCommandLineW()));
}

void Win32Process::endProgram() {
    enableAgain();
    ExitProcess(0);
}

void Win32Process::disableUntilEnd(HWND window) {
    if (window != nullptr && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabled_ = window;
    }
}

// Before ExitProcess takes our window away: with the owner still disabled, the system would
// activate some other program's window. A program that has taken the activation keeps it.
void Win32Process::enableAgain() {
    if (disabled_ == nullptr) {
        return;
    }
    const HWND owner = std::exchange(disabled_, nullptr);
    EnableWindow(owner, TRUE);
    DWORD activeProcess = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &activeProcess);
    if (activeProcess == GetCurrentProcessId()) {
        SetForegroundWindow(owner);
    }
}

std::filesystem::path Win32Process::settingsPath() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    // Zero is failure; a length that does not fit is the size needed, with no path in the buffer.
    if (length == 0 || length >= MAX_PATH) {
        return L"c:\\windows\\gyrelle.ini";
    }
    return std::filesystem::path(std::wstring(folder, length)) / L"gyrelle.ini";
}

} // namespace gyrelle
