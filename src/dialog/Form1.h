// The settings dialog's handlers (Form1), the events that call them, and what it reports.
#pragma once

#include "ports/DialogControls.h"
#include "ports/DialogWindow.h"
#include "ports/MessageBoxService.h"
#include "ports/ProcessServices.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include <filesystem>
#include <string>

namespace gyrelle {

// The window and the controls the dialog's handlers read and change. The realisation raises
// each control's events by calling the matching handler of Form1.
struct Form1Controls {
    DialogWindow& window;
    ScrollBar& hScroll1;     // delay
    ScrollBar& hScroll2;     // patterns before erasing
    ScrollBar& vScroll1;     // line width, Min at the top
    CommandButton& command4; // colour scheme
    MessageBoxService& messageBox;
};

// The settings dialog. Its sliders and buttons write straight into the shared Settings; every
// way of leaving saves them to `settingsPath` once and ends the program.
class Form1 {
public:
    Form1(Settings& settings, Form1Controls controls, ProcessServices& process,
          std::filesystem::path settingsPath);

    void Form_Load();
    void HScroll1_Change();
    void HScroll2_Change();
    void VScroll1_Change();
    void VScroll1_Scroll();
    void Command1_Click(); // Restore Defaults
    void Command2_Click(); // Save and Exit
    void Command3_Click(); // "?": the summary box
    void Command4_Click(); // colour scheme
    void Form_Unload();    // the window is being closed
    void Form_LostFocus(); // the window itself, not one of its controls, lost the focus
    // The session is ending (a signal, the system shutting down): saves like any way of
    // leaving, but reports a failure as a line, since no one may be there to close a box, and
    // ends even while a box shows.
    void Form_SessionEnd();

    // Text1: informational, naming the file that is really written.
    std::string text1Text() const;

    // Whether a leaving action has run; later leaving events do nothing.
    bool hasLeft() const { return left_; }

private:
    void saveAndEnd(bool someoneThere);
    void endOnce();

    Settings& settings_;
    Form1Controls controls_;
    ProcessServices& process_;
    std::filesystem::path settingsPath_;
    bool left_ = false;
    bool ended_ = false;
    std::string reportShowing_; // the line of the failure a box shows, while it does
};

// The handler each control's event calls, so that every realisation wires them alike.
struct Form1Event {
    const char* control;
    void (Form1::*handler)();
};

// A button pressed.
inline constexpr Form1Event form1Clicks[] = {{"Command1", &Form1::Command1_Click},
                                             {"Command2", &Form1::Command2_Click},
                                             {"Command3", &Form1::Command3_Click},
                                             {"Command4", &Form1::Command4_Click}};
// A slider's value changed: a key, a click on its track, the end of a drag, or the program.
inline constexpr Form1Event form1Changes[] = {{"HScroll1", &Form1::HScroll1_Change},
                                              {"HScroll2", &Form1::HScroll2_Change},
                                              {"VScroll1", &Form1::VScroll1_Change}};
// Each step of dragging the width slider's thumb.
inline constexpr Form1Event form1Scroll = {"VScroll1", &Form1::VScroll1_Scroll};

// Text of the "?" box: CR LF after the first line, LF CR after the others. Each number
// shows with a leading space where a minus sign would stand and the settings file's digits;
// an unset value shows as 0, the value it counts as everywhere else.
std::string summaryText(const Settings& settings);

// Title of the "?" box.
inline constexpr const char* summaryTitle = "Gyrelle";

// What a failed save tells the user before the program ends: a box's title and text, or one
// line, each naming the file and the system's reason. A line that was written but whose
// folder could not be flushed is saved, though it may not survive a power cut; otherwise the
// old file is as it was. With no place for the file there is nothing to name.
struct SaveReport {
    std::string title;
    std::string text;
    std::string line;
};
SaveReport saveReport(const SaveResult& result);

} // namespace gyrelle
