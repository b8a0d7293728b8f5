// The settings dialog as designed: its controls, their places in twips, the font and the tab order.
#pragma once

#include <functional>
#include <span>

namespace gyrelle {

// A place on the dialog in twips (1/1440 inch): the window's own is its client area on the
// screen; a control's is relative to its container's client area.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

enum class ControlKind { Button, Frame, Label, HorizontalSlider, VerticalSlider, TextBox };

// One control of the settings dialog as it was designed. `container` is null for a child of
// the window, else the name of the frame it sits in. `tabIndex` is its place in the tab
// order, or -1 when it takes no focus; the places run from 0 without a gap or a repeat (a
// static_assert over the table holds them so). Text1's text is the dialog's own (Form1::text1Text).
struct ControlDesign {
    const char* name;
    ControlKind kind;
    const char* caption;
    TwipsRect place;
    const char* container;
    int tabIndex;
};

inline constexpr const char* form1Name = "Form1";
inline constexpr const char* form1Caption = "Settings";
inline constexpr TwipsRect form1Place = {1575, 1440, 7365, 4020}; // client area
inline constexpr int twipsPerInch = 1440;

// Every slider's range and designed Value; Form1's numbers depend on the range.
inline constexpr int sliderMin = 1;
inline constexpr int sliderMax = 200;
inline constexpr int sliderDesignedValue = 1;
// What an arrow key, an arrow button or a click on the track moves a slider by.
inline constexpr int sliderStep = 1;

// The control that has the focus when the dialog opens.
inline constexpr const char* form1FirstFocus = "HScroll1";

inline constexpr const char* brightPrimaryCaption = "Color=Bright Primary";
inline constexpr const char* randomColorsCaption = "Color=Random";

// The window's font, which its controls inherit: bold, in the first of dialogFontFaces that is
// installed, else in the system's own sans-serif.
inline constexpr const char* dialogFontFamily = "MS Sans Serif";
inline constexpr double dialogFontPoints = 8.25;
inline constexpr bool dialogFontBold = true;

// A face the dialog's font may take, and the width it is drawn at: 100 percent as designed.
struct FontFace {
    const char* family;
    int widthPercent;
};

// The designed face, then faces of the same widths (Arial's), then wider ones. DejaVu Sans
// runs a fifth wider than those before it: narrowed, its captions still fit their controls.
inline constexpr FontFace dialogFontFaces[] = {
    {dialogFontFamily, 100},  {"Microsoft Sans Serif", 100},
    {"Liberation Sans", 100}, {"Arimo", 100},
    {"Arial", 100},           {"Nimbus Sans", 100},
    {"Helvetica", 100},       {"FreeSans", 100},
    {"DejaVu Sans", 84},
};

// The first of dialogFontFaces that `installed` says is there, or null for the system's
// sans-serif.
const FontFace* dialogFontFace(const std::function<bool(const char* family)>& installed);

// The controls. The sliders and the colour button lie over Frame1 as children of the window,
// not of the frame; a realisation stacks every frame behind the other controls so that they
// show in front of it.
std::span<const ControlDesign> form1Controls();

// The control named `name`, or null.
const ControlDesign* findControl(const char* name);

// The controls that take the focus, in tab order.
std::span<const ControlDesign* const> form1TabOrder();

// Twips to pixels at `dpi` dots per inch (96 on an unscaled display: 15 twips a pixel),
// rounded down as the designer placed them.
int twipsToPixels(int twips, int dpi);

} // namespace gyrelle
