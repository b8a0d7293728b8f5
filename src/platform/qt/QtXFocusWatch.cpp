// Watching the X keyboard focus, to see another program take it at once.
#include "platform/qt/QtXFocusWatch.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace gyrelle {
namespace {

// Sees X events before Qt handles them and, on a focus-out that no keyboard grab caused, asks the
// X server which window has the focus now. The constructor installs the filter only where there is
// an X connection, so `focusIsElsewhere` uses the connection without testing it. `lost_` runs
// inside the filter, before Qt has handled the event.
xcb_connection_t* xConnection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

bool isRootWindow(xcb_connection_t* connection, xcb_window_t window) {
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
         xcb_screen_next(&screen)) {
        if (screen.data->root == window) {
            return true;
        }
    }
    return false;
}

} // namespace

QtXFocusWatch::QtXFocusWatch(std::function<bool(unsigned long window)> isOurs,
                             std::function<void()> lost)
    : isOurs_(std::move(isOurs)), lost_(std::move(lost)) {
    if (xConnection() != nullptr) {
        qGuiApp->installNativeEventFilter(this);
    }
}

QtXFocusWatch::~QtXFocusWatch() {
    // qGuiApp is null once the application object is gone.
    if (qGuiApp != nullptr) {
        qGuiApp->removeNativeEventFilter(this);
    }
}

bool QtXFocusWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event that a client sent with SendEvent; masked off, such a focus-out
    // matches too.
    if ((event->response_type & 0x7f) != XCB_FOCUS_OUT) {
        return false;
    }
    // A keyboard grab (a window manager's key binding) moves no focus.
    const auto* focusOut = static_cast<const xcb_focus_out_event_t*>(message);
    const bool grab =
        focusOut->mode == XCB_NOTIFY_MODE_GRAB || focusOut->mode == XCB_NOTIFY_MODE_UNGRAB;
    if (!grab && focusIsElsewhere()) {
        lost_();
    }
    return false; // Qt sees it too
}

bool QtXFocusWatch::focusIsElsewhere() const {
    xcb_connection_t* connection = xConnection();
    // Waits for the server's answer, so the focus is the present one, which may have moved on
    // since the event. The caller owns the reply, which xcb allocates with malloc.
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr),
        &std::free);
    // A failed request gives a null reply and counts as no loss.
    if (!reply || reply->focus == XCB_NONE || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
        return false;
    }
    return !isOurs_(reply->focus) && !isRootWindow(connection, reply->focus);
}

} // namespace gyrelle
