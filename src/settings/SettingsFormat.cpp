// The settings file's one line: numbers in plain decimal, written and read back.
#include "settings/SettingsFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace gyrelle {
namespace {

constexpr int significantDigits = 15;
constexpr int fieldCount = 4;

// |x| = 0.d1d2d3... × 10^(exponent + 1): the digits carry no leading or trailing zeros.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

bool readsBackInRange(std::string_view scientific) {
    double value = 0;
    const auto result =
        std::from_chars(scientific.data(), scientific.data() + scientific.size(), value);
    return result.ec == std::errc{};
}

// One unit down in the last digit. The leading digit never becomes zero for the only
// numbers that need this, so the digit count stays the same.
void stepDown(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '0') {
            --*it;
            return;
        }
        *it = '9';
    }
}

// The number rounded to the allowed significant digits. The few doubles next to the largest
// one would round above it and read back out of range, so they round down instead.
Decimal roundedDecimal(double magnitude) {
    std::array<char, 32> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                   std::chars_format::scientific, significantDigits - 1)
                         .ptr;
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t e = text.find('e'); // text is "d.ddddddddddddde±xx"
    Decimal decimal;
    decimal.digits = std::string(text.substr(0, 1)).append(text.substr(2, e - 2));
    const std::string_view exponent = text.substr(text[e + 1] == '+' ? e + 2 : e + 1);
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), decimal.exponent);
    if (!readsBackInRange(text)) {
        stepDown(decimal.digits);
    }
    decimal.digits.erase(decimal.digits.find_last_not_of('0') + 1);
    return decimal;
}

std::string zeros(int count) {
    return std::string(static_cast<std::size_t>(count), '0');
}

std::string plainNotation(const Decimal& decimal) {
    if (decimal.exponent < 0) {
        return "0." + zeros(-decimal.exponent - 1) + decimal.digits;
    }
    const int wholeDigits = decimal.exponent + 1;
    const int digitCount = static_cast<int>(decimal.digits.size());
    if (digitCount <= wholeDigits) {
        return decimal.digits + zeros(wholeDigits - digitCount);
    }
    const auto split = static_cast<std::size_t>(wholeDigits);
    return decimal.digits.substr(0, split) + "." + decimal.digits.substr(split);
}

std::string formatValue(const SettingValue& value) {
    return value.isSet() ? formatNumber(value.number()) : std::string();
}

// Splits the text at commas and line ends (CR LF, a lone CR or a lone LF). A comma always
// opens another field, empty at the end of the text; a line end at the end of the text does not.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : text_(text) {}

    std::optional<std::string_view> next() {
        if (pos_ >= text_.size() && !afterComma_) {
            return std::nullopt;
        }
        const std::size_t end = std::min(text_.find_first_of(",\r\n", pos_), text_.size());
        const std::string_view field = text_.substr(pos_, end - pos_);
        afterComma_ = end < text_.size() && text_[end] == ',';
        pos_ = end + 1;
        if (end < text_.size() && text_[end] == '\r' && pos_ < text_.size() &&
            text_[pos_] == '\n') {
            ++pos_;
        }
        return field;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool afterComma_ = false;
};

std::string_view trimmed(std::string_view field) {
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
    }
    return pos;
}

std::size_t skipSign(std::string_view text, std::size_t pos) {
    return pos < text.size() && (text[pos] == '+' || text[pos] == '-') ? pos + 1 : pos;
}

// [+-]?(digits[.digits?] | .digits)([eE][+-]?digits)? and nothing else: no "inf", "nan" or
// hexadecimal, which std::from_chars would otherwise take.
bool isPlainDecimal(std::string_view text) {
    std::size_t pos = skipSign(text, 0);
    const std::size_t wholeEnd = skipDigits(text, pos);
    std::size_t mantissaDigits = wholeEnd - pos;
    pos = wholeEnd;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t fractionEnd = skipDigits(text, pos + 1);
        mantissaDigits += fractionEnd - pos - 1;
        pos = fractionEnd;
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        const std::size_t digitsStart = skipSign(text, pos + 1);
        pos = skipDigits(text, digitsStart);
        if (pos == digitsStart) {
            return false;
        }
    }
    return pos == text.size();
}

// An empty field is unset; anything but a plain decimal number within double range fails.
std::optional<SettingValue> parseValue(std::string_view field) {
    std::string_view text = trimmed(field);
    if (text.empty()) {
        return SettingValue();
    }
    if (!isPlainDecimal(text)) {
        return std::nullopt;
    }
    if (text.front() == '+') {
        text.remove_prefix(1); // std::from_chars takes no plus sign
    }
    double number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return SettingValue(number);
}

} // namespace

std::string formatNumber(double number) {
    if (!std::isfinite(number)) {
        return {};
    }
    if (number == 0) {
        return "0"; // also for -0
    }
    const std::string magnitude = plainNotation(roundedDecimal(std::fabs(number)));
    return number < 0 ? "-" + magnitude : magnitude;
}

std::string formatSettingsLine(const Settings& settings) {
    return formatValue(settings.delayMs) + "," + formatValue(settings.patternsBeforeErase) + "," +
           formatValue(settings.colorChoice) + "," + formatValue(settings.drawWidth) + "\r\n";
}

std::optional<Settings> parseSettings(std::string_view text) {
    std::array<SettingValue, fieldCount> values;
    FieldReader fields(text);
    for (SettingValue& value : values) {
        const auto field = fields.next();
        if (!field) {
            return std::nullopt;
        }
        const auto parsed = parseValue(*field);
        if (!parsed) {
            return std::nullopt;
        }
        value = *parsed;
    }
    return Settings{values[0], values[1], values[2], values[3]};
}

} // namespace gyrelle
