#pragma once

namespace gyrelle {

// While the application object is made: Qt's own lines are held back, and should it find no
// display (which it treats as fatal, with an abort), one line says what was tried and the
// program ends with status 1, its lock released with it.
class NoDisplayGuard {
public:
    NoDisplayGuard();
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard&) = delete;
    NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;
};

} // namespace gyrelle
