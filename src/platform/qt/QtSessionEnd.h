#pragma once

namespace gyrelle {

// SIGTERM, SIGINT or SIGHUP (the session ending) closes every window, as the close box would:
// the dialog saves once and ends. Needs the application object.
void closeWindowsOnEndingSignals();

} // namespace gyrelle
