// The program's icon on every window.
#pragma once

namespace gyrelle {

// Gives every window the program opens its icon, in the sizes built into the program, and
// names the desktop entry, by which a Wayland compositor finds the same icon.
void useProgramIcon();

} // namespace gyrelle
