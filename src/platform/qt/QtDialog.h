// Opening the settings dialog on Qt.
#pragma once

namespace gyrelle {

struct Module11;
class PosixProcess;

// Opens the settings dialog Form1 modeless on the shared settings and returns; the window
// lives until one of its leaving actions saves and ends the program through `process`.
void openSettingsDialog(Module11& state, PosixProcess& process);

} // namespace gyrelle
