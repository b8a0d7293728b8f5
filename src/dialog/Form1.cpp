// The settings dialog's handlers: the sliders, the buttons, every way of leaving and its save.
#include "dialog/Form1.h"

#include "dialog/Form1Design.h"
#include "dialog/SliderScale.h"
#include "ports/SettingsFileSystem.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsFormat.h"

#include <cmath>
#include <utility>

namespace gyrelle {
namespace {

// Only the exact RandomColors value counts; summaryText and Command4_Click treat every other
// number as not random.
bool isRandomColors(const SettingValue& choice) {
    return choice.number() == double(ColorChoice::RandomColors);
}

// A space stands where a minus sign would stand.
std::string summaryNumber(const SettingValue& value) {
    // Digits "17" become " 17", while "-3" stays as it is.
    const std::string digits = formatNumber(value.number());
    return !digits.empty() && digits.front() == '-' ? digits : " " + digits;
}

} // namespace

Form1::Form1(Settings& settings, Form1Controls controls, ProcessServices& process,
             std::filesystem::path settingsPath)
    : settings_(settings), controls_(controls), process_(process),
      settingsPath_(std::move(settingsPath)) {}

void Form1::Form_Load() {
    controls_.window.show();
    // startPosition is given the slider alone, not the stored settings, so the dialog opens with
    // both sliders where Command1_Click puts them back.
    controls_.hScroll1.setValue(startPosition(controls_.hScroll1));
    controls_.hScroll2.setValue(startPosition(controls_.hScroll2));
    // Only an unset or 0 choice draws bright primaries; every other value, random colours.
    const bool bright = settings_.colorChoice.number() == double(ColorChoice::BrightPrimary);
    controls_.command4.setCaption(bright ? brightPrimaryCaption : randomColorsCaption);
}

void Form1::HScroll1_Change() {
    // Rounds down, so a slider value of 12.9 is stored as 12.
    settings_.delayMs = std::floor(delayAt(controls_.hScroll1));
}

void Form1::HScroll2_Change() {
    settings_.patternsBeforeErase = std::floor(patternsAt(controls_.hScroll2));
}

void Form1::VScroll1_Change() {
    settings_.drawWidth = std::floor(widthAt(controls_.vScroll1));
}

// Stores the width at each step of a drag; the two horizontal sliders have no such handler and
// store theirs when the drag ends.
void Form1::VScroll1_Scroll() {
    VScroll1_Change();
}

void Form1::Command1_Click() {
    controls_.hScroll1.setValue(startPosition(controls_.hScroll1));
    controls_.hScroll2.setValue(startPosition(controls_.hScroll2));
    // These assignments come after the sliders are moved: a move by the program can raise the
    // change handlers, which would otherwise overwrite the restored values with floored slider
    // readings.
    settings_.delayMs = restoredDelayAt(controls_.hScroll1);
    settings_.patternsBeforeErase = patternsAt(controls_.hScroll2);
    settings_.colorChoice = double(ColorChoice::BrightPrimary);
    settings_.drawWidth = 1.0;
    saveAndEnd(true);
}

void Form1::Command2_Click() {
    saveAndEnd(true);
}

void Form1::Command3_Click() {
    controls_.messageBox.show(summaryText(settings_), summaryTitle);
}

void Form1::Command4_Click() {
    // Decided before the setting changes, since the new choice and the caption both depend on the
    // old one. Any value other than RandomColors goes to RandomColors.
    const bool toBright = isRandomColors(settings_.colorChoice);
    settings_.colorChoice =
        double(toBright ? ColorChoice::BrightPrimary : ColorChoice::RandomColors);
    controls_.command4.setCaption(toBright ? brightPrimaryCaption : randomColorsCaption);
}

void Form1::Form_Unload() {
    saveAndEnd(true);
}

void Form1::Form_LostFocus() {
    saveAndEnd(true);
}

void Form1::Form_SessionEnd() {
    // A box is up, so saveAndEnd has already set left_ and would return at once without ending.
    // The failure is noted as a line and the program ended from here, without waiting for the box
    // to be closed.
    if (!reportShowing_.empty()) {
        controls_.messageBox.note(reportShowing_);
        endOnce();
        return;
    }
    saveAndEnd(false);
}

std::string Form1::text1Text() const {
    if (settingsPath_.empty()) {
        return "The computer cannot store the settings: there is no place for the settings file";
    }
    // u8string yields char8_t in C++20, which does not convert to std::string, hence the copy
    // through iterators below.
    const std::u8string path = settingsPath_.u8string(); // UTF-8 on every system
    return "The computer will try to store the settings to >" +
           std::string(path.begin(), path.end());
}

// The platform may raise a close while the program ends; only the first leaving counts.
void Form1::saveAndEnd(bool someoneThere) {
    if (left_) {
        return;
    }
    // Set before the save and the box: while the box shows, a lost focus or a close can call back
    // in here, and must neither save again nor open a second box.
    left_ = true;
    const SaveResult result = savers(settings_, settingsPath_);
    if (!result.ok()) {
        const SaveReport report = saveReport(result);
        if (someoneThere) {
            // Set only while the box is open, which is how Form_SessionEnd knows that one is
            // showing and what to note. It is cleared as soon as show returns.
            reportShowing_ = report.line;
            controls_.messageBox.show(report.text, report.title);
            reportShowing_.clear();
        } else {
            controls_.messageBox.note(report.line);
        }
    }
    endOnce();
}

// Can be reached twice in one leaving: Form_SessionEnd ends the program while a box shows, then
// show returns and saveAndEnd gets to its own call. ended_ lets only the first through to
// endProgram.
void Form1::endOnce() {
    if (!ended_) {
        ended_ = true;
        process_.endProgram();
    }
}

std::string summaryText(const Settings& settings) {
    return "Recommended music:Quorell,'Velmaris'\r\n"
           "Drawwidth=" +
           summaryNumber(settings.drawWidth) + "\n\r" +
           "Color Choice=" + (isRandomColors(settings.colorChoice) ? "Random" : "Bright Primary") +
           "\n\r" + "Delay,milliseconds=" + summaryNumber(settings.delayMs) + "\n\r" +
           "# Before Erasing=" + summaryNumber(settings.patternsBeforeErase);
}

// Expects a failed result, as saveAndEnd passes it; a successful one would still be given one of
// these failure texts.
SaveReport saveReport(const SaveResult& result) {
    // Tested first because the texts below name the path, and here there is none to name.
    if (result.error == SettingsFileError::noPlace) {
        return {"Gyrelle: settings not saved",
                "The settings cannot be saved: there is no place for the settings file.",
                "the settings cannot be saved: there is no place for the settings file"};
    }
    const std::string cause = result.path.string() + ": " + result.error.message();
    // An error with replaced set means the new file is already in place and only its flush to disk
    // is in doubt, so the text must not say that the old settings were kept.
    if (result.replaced) {
        return {"Gyrelle: settings saved, not yet safe",
                "The settings were saved, but the system could not make sure they are on disk: "
                "they may be lost if the power fails soon.\n\n" +
                    cause,
                "the settings were saved but may not survive a power cut: " + cause};
    }
    return {"Gyrelle: settings not saved",
            "The settings could not be saved; the settings file was left as it was.\n\n" + cause,
            "the settings could not be saved, the settings file was left as it was: " + cause};
}

} // namespace gyrelle
