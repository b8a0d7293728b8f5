// The saver's windows on Win32, one on every monitor.
#pragma once

#include "platform/win32/Win32.h"
#include "platform/win32/Win32Framebuffer.h"
#include "ports/SaverWindows.h"

#include <memory>
#include <vector>

namespace gyrelle {

// The saver's windows on Win32: top-level windows of one class of ours, each with a DIB
// section as its framebuffer once it is drawn in, copied to the window through a clip of the
// rectangles presented. Every message of the windows goes to `procedure` with `owner` as the
// window's creation parameter (forwardToOwner); the owner gives WM_PAINT to paint().
class Win32SaverWindows final : public SaverWindows {
public:
    Win32SaverWindows(WNDPROC procedure, void* owner);
    ~Win32SaverWindows() override;
    Win32SaverWindows(const Win32SaverWindows&) = delete;
    Win32SaverWindows& operator=(const Win32SaverWindows&) = delete;

    // Every monitor, in the virtual screen's physical pixels (the process is DPI aware), its
    // density as its pixel ratio.
    std::vector<Monitor> monitors() override;
    std::optional<PointerPosition> pointer() override;

    WindowId create(const WindowDesign& design, const ScreenRect& area) override;
    void move(WindowId window, const ScreenRect& area) override;
    void destroy(WindowId window) override;
    void raise(WindowId window) override;

    // The window's DIB section at its client size; the same memory while the size stays.
    std::optional<Framebuffer> beginDrawing(WindowId window) override;
    void present(WindowId window, std::span<const PixelRect> rects) override;

    // WM_PAINT: the window's pixels where it has them, its background where not.
    void paint(HWND window);

private:
    struct Window {
        HWND handle;
        bool topMost;
        Win32Framebuffer framebuffer;
    };

    Window* find(HWND handle);
    void handActivationOn(HWND leaving);

    WNDPROC procedure_;
    void* owner_;
    bool classMade_ = false;                       // with the first window
    HBRUSH background_ = nullptr;                  // the design's, the class's background
    std::vector<std::unique_ptr<Window>> windows_; // in the order they were made
};

} // namespace gyrelle
