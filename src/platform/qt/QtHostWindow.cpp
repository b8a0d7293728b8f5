// Finding the window XSCREENSAVER_WINDOW names on the X display, and its size.
#include "platform/qt/QtHostWindow.h"

#include "saver/HostWindowId.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace gyrelle {
namespace {

constexpr const char* variable = "XSCREENSAVER_WINDOW";

xcb_connection_t* xConnection() {
    // Null when Qt runs on a platform other than X11, such as Wayland.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

// xcb replies are malloc'ed and belong to the caller, hence free as the deleter.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

} // namespace

std::optional<QSize> hostWindowSize(WId id) {
    xcb_connection_t* connection = xConnection();
    if (connection == nullptr) {
        return std::nullopt;
    }
    // WId is pointer-sized, while X ids have 32 bits.
    const auto window = static_cast<xcb_window_t>(id);
    // Asked together, answered in one round trip. The attributes exist for windows only, so a
    // pixmap's id, which has a geometry too, is no window either. Errors are taken with the
    // replies, so none reaches Qt's event queue as a warning.
    const auto attributesAsked = xcb_get_window_attributes(connection, window);
    const auto geometryAsked = xcb_get_geometry(connection, window);
    xcb_generic_error_t* attributesError = nullptr;
    xcb_generic_error_t* geometryError = nullptr;
    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesAsked, &attributesError), &std::free);
    const Owned<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, geometryAsked, &geometryError), &std::free);
    // A request that succeeded left its error null, which free ignores.
    std::free(attributesError);
    std::free(geometryError);
    if (!attributes || !geometry || geometry->width == 0 || geometry->height == 0) {
        return std::nullopt;
    }
    return QSize(geometry->width, geometry->height);
}

std::optional<HostWindow> hostWindowFromEnvironment() {
    const char* text = std::getenv(variable);
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> id = parseHostWindowId(text);
    const std::optional<QSize> size = id ? hostWindowSize(*id) : std::nullopt;
    if (!size) {
        // The order matters: text that gives no id is reported as such even when there is no X
        // display either.
        const char* why = !id                        ? "is not a window id"
                          : xConnection() == nullptr ? "needs an X display"
                                                     : "names no window on this display";
        std::fprintf(stderr, "gyrelle: %s=\"%s\" %s; the saver runs full screen\n", variable, text,
                     why);
        return std::nullopt;
    }
    return HostWindow{*id, *size};
}

} // namespace gyrelle
