// The settings dialog's handlers on fake controls: opening, the sliders, the buttons and saves.
#include "dialog/Form1.h"

#include "settings/SettingsPrinting.h"
#include "support/FakeDialogControls.h"
#include "support/FakePlatform.h"
#include "support/TemporaryFolder.h"
#ifndef _WIN32
#include "support/Unprivileged.h"
#endif

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace gyrelle {
namespace {

// Ends the program the way a toolkit may: the window is closed on the way out, raising a
// second leaving event in the middle of the first.
class ClosingProcess : public testing::FakeProcess {
public:
    // The base class takes note of the end before the hook runs, so the second leaving event
    // arrives while the handler of the first is still on the stack. The call returns, which lets a
    // test look at the state afterwards.
    void endProgram() override {
        FakeProcess::endProgram();
        if (whileEnding) {
            whileEnding();
        }
    }
    // Empty unless a test sets it; calling an empty std::function throws, hence the check in
    // endProgram.
    std::function<void()> whileEnding;
};

// A dialog on fake controls wired as the realisation wires them, saving into a fresh folder.
class Form1Test : public TemporaryFolderTest {
protected:
    // The handlers are attached after `form` has been constructed, since the body runs after all
    // members are initialised. From then on a slider moved by a test, or by Form_Load, reaches the
    // form.
    Form1Test() {
        hScroll1.onChange = [this] { form.HScroll1_Change(); };
        hScroll2.onChange = [this] { form.HScroll2_Change(); };
        vScroll1.onChange = [this] { form.VScroll1_Change(); };
        vScroll1.onScroll = [this] { form.VScroll1_Scroll(); };
    }

    std::string savedFile() const { return readFile(path); }

    // The form writes into this object, so tests read the outcome of a handler here directly.
    Settings settings;
    testing::FakeWindow window;
    testing::FakeScrollBar hScroll1, hScroll2, vScroll1;
    testing::FakeButton command4;
    testing::FakeMessageBox messageBox;
    ClosingProcess process;
    std::filesystem::path path = folder / "gyrelle.ini";
    // Declared last because members are initialised in order of declaration: the settings,
    // controls, process and path it is given must exist first.
    Form1 form{
        settings, {window, hScroll1, hScroll2, vScroll1, command4, messageBox}, process, path};
};

TEST_F(Form1Test, OpensShownWithDelay401And8PatternsAndTheRestUnset) {
    std::vector<int> showsAtChanges;
    // Replaces the fixture's wiring to note how often the window had been shown at the moment of
    // the change, then passes the event on as usual.
    hScroll1.onChange = [&] {
        showsAtChanges.push_back(window.shows);
        form.HScroll1_Change();
    };
    form.Form_Load();
    EXPECT_EQ(showsAtChanges, std::vector<int>{1}); // shown before the sliders move
    EXPECT_EQ(hScroll1.value(), 40);
    EXPECT_EQ(hScroll2.value(), 40);
    EXPECT_EQ(vScroll1.value(), 1);
    // Position 40 gives 39/199*2000+10 = 401.96 and 39*40/199+1 = 8.84, stored without their
    // fractions. The width stays unset although its slider stands at 1.
    EXPECT_EQ(settings, (Settings{401.0, 8.0, {}, {}}));
    EXPECT_EQ(command4.caption, "Color=Bright Primary");
    EXPECT_EQ(process.ends, 0);
    EXPECT_FALSE(std::filesystem::exists(path)); // the dialog never reads or writes on opening
}

TEST_F(Form1Test, CaptionAtOpeningFollowsAColourChoiceAlreadyHeld) {
    const struct {
        SettingValue choice;
        const char* caption;
    } cases[] = {{{}, "Color=Bright Primary"},
                 {0.0, "Color=Bright Primary"},
                 {1.0, "Color=Random"},
                 {7.0, "Color=Random"}};
    // For the caption at opening, 7 counts as random just as 1 does. The colour button and the
    // summary box treat only 1 as random, so the three cannot share one test of the value.
    for (const auto& c : cases) {
        settings.colorChoice = c.choice;
        form.Form_Load();
        EXPECT_EQ(command4.caption, c.caption);
    }
}

TEST_F(Form1Test, EveryWayOfLeavingSaves401And8WhateverTheFileHeldAndEndsOnce) {
    // Three ways of leaving times three earlier states of the file make nine runs, and each must
    // end with the same line.
    const std::vector<std::pair<const char*, std::function<void(Form1&)>>> ways = {
        {"Save and Exit", [](Form1& f) { f.Command2_Click(); }},
        {"closing the window", [](Form1& f) { f.Form_Unload(); }},
        {"the window losing the focus", [](Form1& f) { f.Form_LostFocus(); }},
    };
    const char* before[] = {nullptr, "300,10,0,1\r\n", "garbage, not numbers\n"};
    for (const auto& [name, leave] : ways) {
        for (const char* old : before) {
            // Each run needs its own settings, process and form: a form that has left ignores
            // later events, and the values or the count of ends from one run would spoil the next.
            Settings shared;
            testing::FakeProcess ending;
            std::filesystem::remove(path);
            if (old != nullptr) {
                writeFile(path, old);
            }
            testing::FakeScrollBar bar1, bar2, bar3;
            Form1 dialog{shared, {window, bar1, bar2, bar3, command4, messageBox}, ending, path};
            // Wired after the dialog exists, because the lambda refers to it, and before
            // Form_Load, which moves the sliders and so fills in 401 and 8.
            bar1.onChange = [&] { dialog.HScroll1_Change(); };
            bar2.onChange = [&] { dialog.HScroll2_Change(); };
            dialog.Form_Load();
            leave(dialog);
            EXPECT_EQ(readFile(path), "401,8,,\r\n") << name;
            EXPECT_EQ(ending.ends, 1) << name;
        }
    }
    EXPECT_TRUE(messageBox.boxes.empty());
}

TEST_F(Form1Test, SlidersReachTheirRangesEnds) {
    form.Form_Load();
    const struct {
        testing::FakeScrollBar& bar;
        int value;
        // A pointer to member lets one loop check a different setting in each row.
        SettingValue Settings::*field;
        double expected;
    } cases[] = {
        {hScroll1, 1, &Settings::delayMs, 10},
        {hScroll1, 200, &Settings::delayMs, 2010},
        {hScroll2, 200, &Settings::patternsBeforeErase, 41},
        {hScroll2, 1, &Settings::patternsBeforeErase, 1},
        {vScroll1, 200, &Settings::drawWidth, 17}, // fully down
        {vScroll1, 1, &Settings::drawWidth, 1},
        {hScroll1, 100, &Settings::delayMs, 1004},           // 99/199*2000+10 = 1004.97
        {hScroll2, 100, &Settings::patternsBeforeErase, 20}, // 99*40/199+1 = 20.9
    };
    // Each position differs from the one the slider held before, so each row is a real move. That
    // is why the width goes to 200 first: opening leaves its slider at 1.
    for (const auto& c : cases) {
        c.bar.setValue(c.value);
        EXPECT_EQ(settings.*c.field, SettingValue(c.expected)) << "position " << c.value;
    }
}

TEST_F(Form1Test, DraggingTheWidthSliderUpdatesTheWidthContinuously) {
    form.Form_Load();
    std::vector<SettingValue> widths;
    // The width is read after each step, so an update only at the end of the drag would fail. A
    // straight line from 1 to 17 gives 8.96, 12.98 and 17 at these positions, and the fraction is
    // dropped.
    for (int position : {100, 150, 200}) {
        vScroll1.dragTo(position);
        widths.push_back(settings.drawWidth);
    }
    EXPECT_EQ(widths, (std::vector<SettingValue>{8.0, 12.0, 17.0}));
}

TEST_F(Form1Test, ColourButtonTogglesAndTwiceReturnsToBrightPrimary) {
    form.Form_Load();
    form.Command4_Click();
    EXPECT_EQ(settings.colorChoice, SettingValue(1.0));
    EXPECT_EQ(command4.caption, "Color=Random");
    form.Command4_Click();
    EXPECT_EQ(settings.colorChoice, SettingValue(0.0));
    EXPECT_EQ(command4.caption, "Color=Bright Primary");

    // Toggling asks whether the value is 1, not whether it is zero: 5 therefore turns into 1, not
    // 0.
    settings.colorChoice = 5.0; // only 1 counts as random colours
    form.Command4_Click();
    EXPECT_EQ(settings.colorChoice, SettingValue(1.0));
}

TEST_F(Form1Test, RestoreDefaultsWritesTheUnroundedFractionsAndEnds) {
    form.Form_Load();
    // Everything is moved away from its default first, so that the values checked below can only
    // come from the restore.
    hScroll1.setValue(200);
    hScroll2.setValue(3);
    vScroll1.setValue(150);
    form.Command4_Click();
    form.Command1_Click();
    EXPECT_EQ(hScroll1.value(), 40);
    EXPECT_EQ(hScroll2.value(), 40);
    // The file holds at most 15 significant digits with trailing zeros dropped: 8.839195979899497
    // rounds to 8.83919597989950 and is written as 8.8391959798995. The settings in memory keep
    // the full doubles.
    EXPECT_EQ(savedFile(), "401.959798994975,8.8391959798995,0,1\r\n");
    EXPECT_EQ(settings, (Settings{401.95979899497485, 8.839195979899497, 0.0, 1.0}));
    EXPECT_EQ(command4.caption, "Color=Random"); // not updated before the end
    EXPECT_EQ(process.ends, 1);
}

TEST_F(Form1Test, RestoreRightAfterOpeningStoresTheSameLine) {
    form.Form_Load();
    // The sliders already stand at 40, so no movement can be relied on to store the values. The
    // fractions must still replace the 401 and 8 from opening, and the unset colour and width must
    // become 0 and 1.
    form.Command1_Click();
    EXPECT_EQ(savedFile(), "401.959798994975,8.8391959798995,0,1\r\n");
}

TEST_F(Form1Test, SummaryBoxShowsTheValuesWithItsMixedLineBreaks) {
    form.Form_Load();
    vScroll1.setValue(100);
    form.Command4_Click();
    form.Command3_Click();
    ASSERT_EQ(messageBox.boxes.size(), 1u);
    // The first break is CR LF and the later ones are LF CR; the comparison is exact, so making
    // them uniform fails here. Width position 100 shows as 8.
    EXPECT_EQ(messageBox.boxes[0].text, "Recommended music:Quorell,'Velmaris'\r\n"
                                        "Drawwidth= 8\n\r"
                                        "Color Choice=Random\n\r"
                                        "Delay,milliseconds= 401\n\r"
                                        "# Before Erasing= 8");
    EXPECT_EQ(messageBox.boxes[0].title, "Gyrelle");
    EXPECT_EQ(process.ends, 0); // the box is no way of leaving
}

TEST(Summary, UnsetShowsAsZeroAndNegativesTakeTheSpace) {
    EXPECT_EQ(summaryText(Settings{}), "Recommended music:Quorell,'Velmaris'\r\n"
                                       "Drawwidth= 0\n\r"
                                       "Color Choice=Bright Primary\n\r"
                                       "Delay,milliseconds= 0\n\r"
                                       "# Before Erasing= 0");
    // The fields are delay, patterns, colour and width. Numbers show unrounded up to 15 digits, a
    // colour of 7 reads as Bright Primary, and the minus of -3 stands where a positive number has
    // its space.
    const std::string text = summaryText(Settings{401.95979899497485, -3.0, 7.0, 2.5});
    EXPECT_NE(text.find("Drawwidth= 2.5\n\r"), std::string::npos) << text;
    EXPECT_NE(text.find("Color Choice=Bright Primary\n\r"), std::string::npos) << text;
    EXPECT_NE(text.find("Delay,milliseconds= 401.959798994975\n\r"), std::string::npos) << text;
    EXPECT_NE(text.find("# Before Erasing=-3"), std::string::npos) << text;
}

TEST_F(Form1Test, ALeavingEventAfterTheFirstNeitherSavesNorEndsAgain) {
    // Closing the window from within the end of the program must find the form already marked as
    // left, or it would save and end a second time.
    process.whileEnding = [this] { form.Form_Unload(); };
    form.Form_Load();
    form.Command2_Click();
    EXPECT_EQ(process.ends, 1);
    // With the file gone, any further save would show by bringing it back.
    std::filesystem::remove(path);
    form.Form_LostFocus();
    form.Command1_Click();
    form.Command2_Click();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(process.ends, 1);
    EXPECT_TRUE(form.hasLeft());
}

TEST_F(Form1Test, AFailedSaveIsReportedWithPathAndReasonThenEnds) {
    const std::filesystem::path missing = folder / "no such folder" / "gyrelle.ini";
    // The sliders stay wired to the fixture's `form`, not to this dialog; both share the same
    // settings, so the moves at opening still land where this dialog reads them.
    Form1 dialog{
        settings, {window, hScroll1, hScroll2, vScroll1, command4, messageBox}, process, missing};
    // The form has to count as left before the box appears; otherwise this close would start a
    // second save, with a second box and a second end.
    messageBox.onShow = [&] { dialog.Form_Unload(); }; // a close while the report waits
    dialog.Form_Load();
    dialog.Command2_Click();
    ASSERT_EQ(messageBox.boxes.size(), 1u);
    EXPECT_EQ(messageBox.boxes[0].title, "Gyrelle: settings not saved");
    EXPECT_NE(messageBox.boxes[0].text.find(missing.parent_path().string()), std::string::npos)
        << messageBox.boxes[0].text;
#ifdef _WIN32
    const std::string reason = std::system_category().message(3); // ERROR_PATH_NOT_FOUND
#else
    const std::string reason = "No such file or directory";
#endif
    EXPECT_NE(messageBox.boxes[0].text.find(reason), std::string::npos) << messageBox.boxes[0].text;
    EXPECT_EQ(process.ends, 1);
    EXPECT_EQ(entries(), std::vector<std::string>{}); // nothing half-written left behind
}

TEST_F(Form1Test, AFailedSaveLeavesTheOldFileAsItWas) {
    std::filesystem::create_directory(path); // the name is taken by a folder: cannot be replaced
    // The file inside shows whether the folder and its contents outlive the failed save.
    writeFile(path / "keep", "old");
    form.Form_Load();
    form.Form_Unload();
    ASSERT_EQ(messageBox.boxes.size(), 1u);
    EXPECT_NE(messageBox.boxes[0].text.find(path.string()), std::string::npos);
    EXPECT_EQ(readFile(path / "keep"), "old");
    // The folder itself is the only entry, so no temporary file remains beside it.
    EXPECT_EQ(entries(), std::vector<std::string>{"gyrelle.ini"});
    EXPECT_EQ(process.ends, 1);
}

// The session ending (a signal, the system shutting down) saves as any way of leaving does,
// but no one may be there to close a box: a failure is told in one line, and the program ends.
TEST_F(Form1Test, AtTheSessionsEndAFailedSaveIsOneLineAndTheProgramEnds) {
    std::filesystem::create_directory(path); // the name is taken by a folder: cannot be replaced
    form.Form_Load();
    form.Form_SessionEnd();
    EXPECT_TRUE(messageBox.boxes.empty());
    ASSERT_EQ(messageBox.notes.size(), 1u);
    // A line break inside the system's reason or the path text would turn the one line into
    // several.
    EXPECT_EQ(messageBox.notes[0].find('\n'), std::string::npos) << messageBox.notes[0];
    EXPECT_NE(messageBox.notes[0].find("could not be saved"), std::string::npos);
    EXPECT_NE(messageBox.notes[0].find(path.string()), std::string::npos);
    EXPECT_EQ(process.ends, 1);
    form.Form_SessionEnd(); // a second signal
    form.Form_Unload();
    EXPECT_EQ(messageBox.notes.size(), 1u);
    EXPECT_EQ(process.ends, 1);
}

TEST_F(Form1Test, AtTheSessionsEndASaveThatWorksEndsWithNothingToTell) {
    form.Form_Load();
    form.Form_SessionEnd();
    EXPECT_EQ(savedFile(), "401,8,,\r\n");
    EXPECT_TRUE(messageBox.boxes.empty());
    EXPECT_TRUE(messageBox.notes.empty());
    EXPECT_EQ(process.ends, 1);
}

// A failure's box waits for the user; the session ending meanwhile tells it as a line and ends
// at once, and the box going away afterwards ends nothing more.
TEST_F(Form1Test, TheSessionsEndWhileAFailureIsShownEndsTheProgram) {
    std::filesystem::create_directory(path);
    // Starts at -1 so that a hook which never ran cannot pass for one that saw no end.
    int endsWhileShown = -1;
    messageBox.onShow = [&] {
        form.Form_SessionEnd();
        endsWhileShown = process.ends;
    };
    form.Form_Load();
    form.Command2_Click();
    // Read while the box was still up, so the end did not wait for the user. The last check finds
    // the count still at 1 once the box has returned to Command2_Click.
    EXPECT_EQ(endsWhileShown, 1);
    ASSERT_EQ(messageBox.boxes.size(), 1u);
    ASSERT_EQ(messageBox.notes.size(), 1u);
    EXPECT_NE(messageBox.notes[0].find(path.string()), std::string::npos);
    EXPECT_EQ(process.ends, 1);
}

// The line is in place but the folder (writable, not readable) could not be flushed: the
// report says the settings were saved and what they risk, not that the old file stayed.
TEST_F(Form1Test, ASaveWhoseFolderCannotBeFlushedSaysTheSettingsWereSaved) {
#ifdef _WIN32
    GTEST_SKIP() << "the move writes the folder through there";
#else
    // Permission bits do not hold root back, so under root the folder is handed to the
    // unprivileged user, who then can write in it but not read it.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(folder.c_str(), testing::nobody, testing::nobody), 0);
    }
    // Write and execute are enough to create and rename files in the folder; opening the folder
    // itself for reading, as a flush needs, is refused.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write |
                                             std::filesystem::perms::owner_exec);
    // Changes to the fakes in a child process do not reach the parent, so everything about the
    // report is checked inside and comes back as one bool. The saved file is on disk and can be
    // checked afterwards.
    const bool reported = testing::inChildAsUnprivilegedUser([this] {
        form.Form_Load();
        form.Command2_Click();
        // Checked before boxes[0] is used, which would be out of bounds if nothing had been
        // reported.
        if (messageBox.boxes.size() != 1) {
            return false;
        }
        const auto& box = messageBox.boxes[0];
        return box.title == "Gyrelle: settings saved, not yet safe" &&
               box.text.find("were saved") != std::string::npos &&
               box.text.find("power") != std::string::npos &&
               box.text.find("left as it was") == std::string::npos &&
               box.text.find(folder.string() + ": Permission denied") != std::string::npos &&
               process.ends == 1;
    });
    // Read access is given back before the result is checked, so a failed expectation cannot leave
    // the folder locked.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_TRUE(reported);
    EXPECT_EQ(savedFile(), "401,8,,\r\n");
#endif
}

// With no place for the file (no home folder at all) the dialog says it cannot save, from the
// start and on leaving.
TEST_F(Form1Test, WithNoPlaceForTheFileTheDialogSaysItCannotSave) {
    // An empty path stands for no place at all, which is also what linuxSettingsPath returns when
    // neither variable gives one.
    Form1 dialog{
        settings, {window, hScroll1, hScroll2, vScroll1, command4, messageBox}, process, {}};
    EXPECT_EQ(dialog.text1Text(),
              "The computer cannot store the settings: there is no place for the settings file");
    dialog.Form_Load();
    dialog.Command2_Click();
    ASSERT_EQ(messageBox.boxes.size(), 1u);
    EXPECT_EQ(messageBox.boxes[0].title, "Gyrelle: settings not saved");
    EXPECT_EQ(messageBox.boxes[0].text,
              "The settings cannot be saved: there is no place for the settings file.");
    EXPECT_EQ(process.ends, 1);
    // An empty path must not lead to a file under some fallback name in the test's folder.
    EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(Form1Test, Text1NamesTheFileReallyUsed) {
    // The path follows the ">" directly, with no space between them.
    EXPECT_EQ(form.text1Text(), "The computer will try to store the settings to >" + path.string());
}

} // namespace
} // namespace gyrelle
