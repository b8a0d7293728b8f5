// The message box as the core sees it, and its one line for when no one is there.
#pragma once

#include <string>

namespace gyrelle {

// A modal box with a text, an OK button only and a title; returns when the user closes it.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual void show(const std::string& text, const std::string& title) = 0;
    // For when no one may be there to close a box (the session is ending): one line where the
    // system keeps such lines (standard error), at once.
    virtual void note(const std::string& line) = 0;
};

} // namespace gyrelle
