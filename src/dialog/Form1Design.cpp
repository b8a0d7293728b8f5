// The settings dialog as designed: its controls, their places and captions, and its tab order.
#include "dialog/Form1Design.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace gyrelle {
namespace {

using enum ControlKind;

// A fixed table of controls drives everything here: the tab order is derived from it and checked
// while compiling, and lookups and spans hand out pointers into it, valid for the whole run. Row
// order is not tab order, and the labels come before Frame1, their container. Their places count
// from that frame, so Label1 at left 360 inside Frame1 at 1080 down sits 1440 from the window's
// top.
constexpr std::array<ControlDesign, 12> controls = {{
    {"Command2", Button, "Save and Exit", {360, 360, 1815, 495}, nullptr, 4},
    {"Command1", Button, "Restore  Defaults", {2880, 360, 1815, 495}, nullptr, 3},
    {"Command3", Button, "?", {5400, 360, 615, 495}, nullptr, 6},
    {"VScroll1", VerticalSlider, "", {1200, 1320, 255, 1335}, nullptr, 7},
    {"HScroll1", HorizontalSlider, "", {1920, 1320, 2055, 255}, nullptr, 0},
    {"HScroll2", HorizontalSlider, "", {1920, 1800, 2055, 255}, nullptr, 1},
    {"Command4", Button, brightPrimaryCaption, {1920, 2280, 2055, 375}, nullptr, 5},
    {"Label1", Label, " Delay/ms", {4320, 360, 1095, 255}, "Frame1", -1},
    {"Label2", Label, " # before erase", {4200, 720, 1455, 255}, "Frame1", -1},
    {"Label3", Label, " Line  Width", {240, 600, 495, 615}, "Frame1", -1},
    {"Frame1", Frame, "", {360, 1080, 5775, 1695}, nullptr, -1},
    {"Text1", TextBox, "", {240, 3120, 6495, 375}, nullptr, 2},
}};

constexpr std::size_t tabStops = static_cast<std::size_t>(
    std::ranges::count_if(controls, [](const ControlDesign& c) { return c.tabIndex >= 0; }));

// Each place in the tab order holds exactly one control, from 0 up without a gap; every other
// control is -1. The order below is built by those places.
constexpr bool tabIndicesAreUniqueAndDense() {
    // With as many places as focusable controls, a repeated or too large index leaves some place
    // without its one holder.
    for (std::size_t place = 0; place < tabStops; ++place) {
        const auto holders = std::ranges::count_if(controls, [place](const ControlDesign& c) {
            return c.tabIndex == static_cast<int>(place);
        });
        if (holders != 1) {
            return false;
        }
    }
    // Indices below -1 are not counted in tabStops, so the loop above would miss them.
    return std::ranges::all_of(controls, [](const ControlDesign& c) { return c.tabIndex >= -1; });
}
static_assert(tabIndicesAreUniqueAndDense(), "tab indices must be unique, from 0 without a gap");

constexpr std::array<const ControlDesign*, tabStops> sortedTabOrder() {
    std::array<const ControlDesign*, tabStops> order{};
    for (const ControlDesign& control : controls) {
        if (control.tabIndex >= 0) {
            // The assertion above keeps this index in bounds and leaves no entry null.
            order[static_cast<std::size_t>(control.tabIndex)] = &control;
        }
    }
    return order;
}

constexpr std::array<const ControlDesign*, tabStops> tabOrder = sortedTabOrder();

} // namespace

std::span<const ControlDesign> form1Controls() {
    return controls;
}

const ControlDesign* findControl(const char* name) {
    for (const ControlDesign& control : controls) {
        // The match is exact and case-sensitive, and `name` must not be null.
        if (std::strcmp(control.name, name) == 0) {
            return &control;
        }
    }
    return nullptr;
}

std::span<const ControlDesign* const> form1TabOrder() {
    return tabOrder;
}

const FontFace* dialogFontFace(const std::function<bool(const char* family)>& installed) {
    for (const FontFace& face : dialogFontFaces) {
        // Asked in order of preference, stopping at the first yes.
        if (installed(face.family)) {
            return &face;
        }
    }
    return nullptr;
}

int twipsToPixels(int twips, int dpi) {
    // Widened before multiplying so the product cannot overflow an int; the division drops the
    // fraction, so 255 twips at 120 dpi give 21, not 21.25.
    return static_cast<int>(static_cast<long long>(twips) * dpi / twipsPerInch);
}

} // namespace gyrelle
