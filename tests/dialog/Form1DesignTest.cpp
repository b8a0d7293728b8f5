#include "dialog/Form1Design.h"

#include "dialog/Form1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gyrelle {
namespace {

TEST(Form1Design, TabOrderRunsFromTheDelaySliderToTheWidthSlider) {
    std::vector<std::string> order;
    for (const ControlDesign* control : form1TabOrder()) {
        order.emplace_back(control->name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"HScroll1", "HScroll2", "Text1", "Command1",
                                               "Command2", "Command4", "Command3", "VScroll1"}));
}

TEST(Form1Design, EveryControlLiesWithinItsContainer) {
    for (const ControlDesign& control : form1Controls()) {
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
        EXPECT_EQ(findControl(control.name), &control);
    }
    EXPECT_EQ(findControl("Command5"), nullptr);
}

// A realisation finds the control of each event by name and wires it by its kind.
TEST(Form1Design, EveryEventNamesAControlOfItsKind) {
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
