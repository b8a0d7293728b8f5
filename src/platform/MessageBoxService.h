#pragma once

#include <string>

namespace gyrelle {

// A modal box with a text, an OK button only and a title; returns when the user closes it.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual void show(const std::string& text, const std::string& title) = 0;
};

} // namespace gyrelle
