// The four settings, each a number or unset.
#pragma once

#include <optional>

namespace gyrelle {

// A number or the unset state. Unset counts as 0 wherever a value is compared or used.
class SettingValue {
public:
    SettingValue() = default;
    SettingValue(double number) : number_(number) {} // NOLINT: a number is a setting

    bool isSet() const { return number_.has_value(); }
    double number() const { return number_.value_or(0.0); }

    friend bool operator==(const SettingValue&, const SettingValue&) = default;

private:
    std::optional<double> number_;
};

enum class ColorChoice { BrightPrimary = 0, RandomColors = 1 };

struct Settings {
    SettingValue delayMs;
    SettingValue patternsBeforeErase;
    SettingValue colorChoice;
    SettingValue drawWidth;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// What the loader falls back to when the file cannot be read.
inline Settings defaultSettings() {
    return {300.0, 10.0, 0.0, 1.0};
}

} // namespace gyrelle
