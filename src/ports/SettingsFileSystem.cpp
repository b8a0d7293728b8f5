// The settings file's own error reasons, as messages.
#include "ports/SettingsFileSystem.h"

namespace gyrelle {
namespace {

class SettingsFileCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "settings file"; }

    std::string message(int value) const override {
        switch (static_cast<SettingsFileError>(value)) {
        case SettingsFileError::notAnOrdinaryFile:
            return "Not an ordinary file";
        case SettingsFileError::readOnly:
            return "The file is read-only";
        case SettingsFileError::tooLarge:
            return "File too large";
        case SettingsFileError::noPlace:
            return "there is no place for the settings file";
        }
        // Reached for a number that no enumerator has, such as 0.
        return "Unknown error";
    }
};

} // namespace

const std::error_category& settingsFileCategory() {
    // Error codes compare categories by address, so every code must share this one object.
    static const SettingsFileCategory category;
    return category;
}

// Lets a SettingsFileError be returned directly as a std::error_code, through the header's
// is_error_code_enum specialisation: tooLarge becomes value 3 in this category, which message()
// turns back into text.
std::error_code make_error_code(SettingsFileError error) {
    return {static_cast<int>(error), settingsFileCategory()};
}

} // namespace gyrelle
