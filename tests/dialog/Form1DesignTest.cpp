// The settings dialog as designed: its tab order, its font, its controls' places and events.
#include "dialog/Form1Design.h"

#include "dialog/Form1.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace gyrelle {
namespace {

// Checks the dialog's design as plain data: names, kinds, places, events, font choice and pixel
// sizes are held against expected values. Controls refer to their containers, and events to their
// controls, by name, so the tests follow such a name through findControl and check for null before
// using the result.
TEST(Form1Design, TabOrderRunsFromTheDelaySliderToTheWidthSlider) {
    std::vector<std::string> order;
    for (const ControlDesign* control : form1TabOrder()) {
        // Copied into strings so that the comparison below is by text; comparing the char pointers
        // would compare addresses.
        order.emplace_back(control->name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"HScroll1", "HScroll2", "Text1", "Command1",
                                               "Command2", "Command4", "Command3", "VScroll1"}));
}

TEST(Form1Design, TheDialogOpensWithTheFocusOnTheDelaySliderMovedInStepsOfOne) {
    EXPECT_STREQ(form1FirstFocus, "HScroll1");
    const ControlDesign* first = findControl(form1FirstFocus);
    ASSERT_NE(first, nullptr);
    EXPECT_GE(first->tabIndex, 0) << "a control that takes the focus";
    EXPECT_EQ(sliderStep, 1);
}

// The faces a system has, and the one the dialog takes: the designed face where installed, a
// face of its widths where not, DejaVu Sans narrowed where only that is (Wine with no fonts of
// its own), else the system's sans-serif.
TEST(Form1Design, TheFontTakesTheFirstFaceInstalledInOrderAndNarrowsOnlyDejaVu) {
    // A set sorts its names, so the order within a row says nothing; the row tells which of its
    // faces wins, as Liberation Sans does over Arimo in the third. The 0 in the last two rows is
    // not compared, since no face comes back there.
    const struct {
        std::set<std::string> installed;
        const char* family; // null: the system's sans-serif
        int widthPercent;
    } cases[] = {
        {{"DejaVu Sans", "Arial", "MS Sans Serif"}, "MS Sans Serif", 100},
        {{"DejaVu Sans", "Liberation Sans", "Microsoft Sans Serif"}, "Microsoft Sans Serif", 100},
        {{"DejaVu Sans", "Arimo", "Liberation Sans"}, "Liberation Sans", 100},
        {{"FreeSans", "Arimo"}, "Arimo", 100},
        {{"Helvetica", "Arial"}, "Arial", 100},
        {{"FreeSans", "Nimbus Sans", "Helvetica"}, "Nimbus Sans", 100},
        {{"DejaVu Sans", "FreeSans", "Helvetica"}, "Helvetica", 100},
        {{"DejaVu Sans", "FreeSans"}, "FreeSans", 100},
        {{"DejaVu Sans", "Noto Sans"}, "DejaVu Sans", 84},
        {{"Noto Sans", "DejaVu Serif"}, nullptr, 0},
        {{}, nullptr, 0},
    };
    for (const auto& c : cases) {
        const FontFace* face =
            dialogFontFace([&](const char* family) { return c.installed.contains(family); });
        const std::string expected = c.family == nullptr ? "(the system's)" : c.family;
        // Stops the test unless both are null or neither is, so that a missing face is reported
        // with the name expected for it.
        ASSERT_EQ(face == nullptr, c.family == nullptr) << expected;
        if (face != nullptr) {
            EXPECT_STREQ(face->family, c.family);
            EXPECT_EQ(face->widthPercent, c.widthPercent) << c.family;
        }
    }
    EXPECT_EQ(dialogFontPoints, 8.25);
    EXPECT_TRUE(dialogFontBold);
}

TEST(Form1Design, EveryControlLiesWithinItsContainer) {
    for (const ControlDesign& control : form1Controls()) {
        // Places are relative to the container, so the outer rectangle starts at 0, 0 and its
        // width and height serve as the right and bottom edges.
        TwipsRect outer{0, 0, form1Place.width, form1Place.height};
        if (control.container != nullptr) {
            const ControlDesign* frame = findControl(control.container);
            ASSERT_NE(frame, nullptr) << control.name;
            EXPECT_EQ(frame->kind, ControlKind::Frame) << control.name;
            outer = {0, 0, frame->place.width, frame->place.height};
        }
        const TwipsRect& r = control.place;
        EXPECT_GE(r.left, outer.left) << control.name;
        EXPECT_GE(r.top, outer.top) << control.name;
        EXPECT_LE(r.left + r.width, outer.width) << control.name;
        EXPECT_LE(r.top + r.height, outer.height) << control.name;
        // Compares addresses: the lookup must lead back to this very entry, which fails for one of
        // two controls that share a name.
        EXPECT_EQ(findControl(control.name), &control);
    }
    EXPECT_EQ(findControl("Command5"), nullptr);
}

// A realisation finds the control of each event by name and wires it by its kind.
TEST(Form1Design, EveryEventNamesAControlOfItsKind) {
    // An unknown name reports as Frame, a kind that none of the checks below accepts, so it fails
    // the test instead of dereferencing null.
    const auto kindOf = [](const Form1Event& event) {
        const ControlDesign* control = findControl(event.control);
        return control != nullptr ? control->kind : ControlKind::Frame;
    };
    for (const Form1Event& event : form1Clicks) {
        EXPECT_EQ(kindOf(event), ControlKind::Button) << event.control;
    }
    for (const Form1Event& event : form1Changes) {
        EXPECT_TRUE(kindOf(event) == ControlKind::HorizontalSlider ||
                    kindOf(event) == ControlKind::VerticalSlider)
            << event.control;
    }
    EXPECT_EQ(kindOf(form1Scroll), ControlKind::VerticalSlider);
}

TEST(Form1Design, TwipsBecomePixelsAtTheDisplaysDensity) {
    // A twip is 1/1440 inch, so 15 make a pixel at 96 dpi. Fractions are dropped: 491 pixels at 96
    // dpi scale to 613.75 at 120 and 736.5 at 144, where 613 and 736 are expected.
    const struct {
        int dpi;
        int width;
        int height;
    } cases[] = {{96, 491, 268}, {120, 613, 335}, {144, 736, 402}, {192, 982, 536}};
    for (const auto& c : cases) {
        EXPECT_EQ(twipsToPixels(form1Place.width, c.dpi), c.width) << c.dpi;
        EXPECT_EQ(twipsToPixels(form1Place.height, c.dpi), c.height) << c.dpi;
    }
}

} // namespace
} // namespace gyrelle
