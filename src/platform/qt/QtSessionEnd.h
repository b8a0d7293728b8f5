// The ending signals on Qt, and the event a window gets when the session ends.
#pragma once

#include <QEvent>

namespace gyrelle {

// SIGTERM, SIGINT or SIGHUP (the session ending) sends each window the event below; a window
// that does not take it is closed, as the close box would close it. The dialog saves once and
// ends, even while a box of its own waits. Needs the application object.
void closeWindowsOnEndingSignals();

// The event a window gets when the session ends.
QEvent::Type sessionEndEvent();

} // namespace gyrelle
