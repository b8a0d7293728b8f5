// SvgSurface: each pattern as SVG elements, written under a rectangle of the background.
#include "render/SvgSurface.h"

#include "saver/ScreenerDesign.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace gyrelle::render {
namespace {

// Two decimals are a hundredth of a pixel: finer than any renderer shows.
void appendNumber(std::string& out, double value) {
    // to_chars ignores the locale, so the decimal separator is a point, as SVG requires. Trailing
    // zeros are cut to keep the file small: 12.50 becomes 12.5 and 12.00 becomes 12.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, 2);
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    if (text.find('.') != text.npos) {
        while (text.ends_with('0')) {
            text.remove_suffix(1);
        }
        if (text.ends_with('.')) {
            text.remove_suffix(1);
        }
    }
    // A tiny negative value such as -0.001 rounds to -0.00 and is trimmed to "-0".
    out += text == "-0" ? "0" : text;
}

// The masks hold each component to two digits, so the text is seven characters and fills the
// buffer with its terminator.
std::string hexColor(Color c) {
    std::array<char, 8> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "#%02x%02x%02x", c.red & 0xff, c.green & 0xff,
                  c.blue & 0xff);
    return buffer.data();
}

} // namespace

SvgSurface::SvgSurface(int width, int height) : width_(width), height_(height) {
    // Until a caller sets a scale, units are pixels.
    setScale(0, 0, width, height);
}

// The spans may be negative, which flips an axis: with y from 10 to -10, y = 10 lands on row 0 and
// y = -10 on `height_`.
void SvgSurface::setScale(double x1, double y1, double x2, double y2) {
    if (x1 == x2 || y1 == y2) {
        return; // no mapping to pixels; keep the last one
    }
    left_ = x1;
    top_ = y1;
    unitsWide_ = x2 - x1;
    unitsHigh_ = y2 - y1;
}

SvgSurface::Pixel SvgSurface::toPixel(float x, float y) const {
    return {(x - left_) * width_ / unitsWide_, (y - top_) * height_ / unitsHigh_};
}

// Drops the open run too, but keeps the position, scale and width.
void SvgSurface::clear() {
    runOpen_ = false;
    elements_.clear();
}

void SvgSurface::plotPoint(float x, float y, Color color) {
    // Closing the run first keeps the elements in drawing order, so later ones cover earlier ones.
    endRun();
    current_ = toPixel(x, y);
    std::string dot = "<circle cx=\"";
    appendNumber(dot, current_.x);
    dot += "\" cy=\"";
    appendNumber(dot, current_.y);
    dot += "\" r=\"";
    appendNumber(dot, drawWidth_ / 2.0);
    dot += "\" fill=\"" + hexColor(color) + "\"/>";
    elements_.push_back(std::move(dot));
}

void SvgSurface::lineTo(float x, float y, Color color) {
    // A new run starts at the current position, so lines stay joined when colour or width changes.
    if (!runOpen_ || !(runColor_ == color) || runWidth_ != drawWidth_) {
        endRun();
        runOpen_ = true;
        runColor_ = color;
        runWidth_ = drawWidth_;
        runPoints_ = 1;
        runText_.clear();
        appendNumber(runText_, current_.x);
        runText_ += ',';
        appendNumber(runText_, current_.y);
    }
    current_ = toPixel(x, y);
    runText_ += ' ';
    appendNumber(runText_, current_.x);
    runText_ += ',';
    appendNumber(runText_, current_.y);
    ++runPoints_;
}

void SvgSurface::setDrawWidth(int width) {
    drawWidth_ = width < 1 ? 1 : width;
}

// Does nothing when no run is open, so callers need not check.
void SvgSurface::endRun() {
    if (runOpen_ && runPoints_ >= 2) {
        elements_.push_back("<polyline stroke=\"" + hexColor(runColor_) + "\" stroke-width=\"" +
                            std::to_string(runWidth_) + "\" points=\"" + runText_ + "\"/>");
    }
    runOpen_ = false;
}

void SvgSurface::write(std::ostream& out) {
    // Without this the last polyline would be missing, since a run becomes an element only when it
    // ends.
    endRun();
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width_ << "\" height=\""
        << height_ << "\" viewBox=\"0 0 " << width_ << ' ' << height_ << "\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"" << hexColor(screenerDesign.backColor)
        << "\"/>\n"
        << "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const std::string& element : elements_) {
        out << element << '\n';
    }
    out << "</g>\n</svg>\n";
}

} // namespace gyrelle::render
