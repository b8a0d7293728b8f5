// The Qt settings dialog (QtDialogWindow) on the offscreen platform: its controls, their keys,
// its font and face, and every way of leaving it.
#include "platform/qt/QtDialogWindow.h"

#include "platform/qt/QtSessionEnd.h"

#include "support/FakePlatform.h"
#include "support/TemporaryFolder.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace gyrelle {
namespace {

// Input as the user gives it, delivered at once.
void click(QWidget& widget) {
    const QPointF at = QRectF(widget.rect()).center();
    const QPointF global = widget.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A release reports the buttons still down after it, hence NoButton where the press has
    // LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    // sendEvent returns only when the handlers are done. A click that opens a modal box therefore
    // stays in here until the box is answered, so answerNextBox has to be called before the click.
    QApplication::sendEvent(&widget, &release);
}

// `text` is what the key would insert; keys such as Tab and the arrows leave it empty.
void type(QWidget& widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
}

// The lines a label's text takes at the label's width. Counted, not measured: line heights
// differ by a pixel between faces of the same size.
int wrappedLines(const QLabel& label) {
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // Each line takes its share of the text only when its width is set, so that must happen before
    // the next createLine. An invalid line means the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.width());
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// Activation arrives as an event, so the loop lets events through until it has. With 500 rounds of
// at most about 10 ms it gives up after some five seconds, and the caller asserts on the result.
bool activate(QWidget& window) {
    window.activateWindow();
    for (int round = 0; round < 500 && !window.isActiveWindow(); ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return window.isActiveWindow();
}

// Answers the next modal box once it is open, after `inspect` has looked at it.
void answerNextBox(std::function<void(QMessageBox&)> inspect) {
    // On the heap because it outlives this function: it fires inside the box's own event loop,
    // while the test is still held up in the click that opened the box.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before `inspect` runs, so that events handled in there cannot fire it a
            // second time for the same box. deleteLater is used because the timer is in the middle
            // of its own signal.
            timer->stop();
            timer->deleteLater();
            inspect(*box);
            box->accept();
        }
    });
    timer->start(10);
}

class DialogWindowTest : public TemporaryFolderTest {
protected:
    // The window is given `path` here, so a test that wants another path, or a file already in
    // place, sets it up before calling this.
    void open() {
        window = std::make_unique<QtDialogWindow>(settings, process, path);
        window->load();
        ASSERT_TRUE(activate(*window));
    }

    // A missing control fails the test here rather than crashing it further on.
    template <class Widget> Widget& control(const char* name) {
        // The search goes through all levels, so controls inside Frame1 are found too. A control
        // with the right name but another class counts as missing.
        auto* widget = window->findChild<Widget*>(name);
        if (widget == nullptr) {
            throw std::runtime_error(std::string("no control ") + name);
        }
        return *widget;
    }

    Settings settings;
    testing::FakeProcess process;
    std::filesystem::path path = folder / "gyrelle.ini";
    // Declared last and so destroyed first, before the settings and the process it works on.
    std::unique_ptr<QtDialogWindow> window;
};

TEST_F(DialogWindowTest, ControlsSitAtTheirDesignedPlacesInPixels) {
    open();
    EXPECT_EQ(window->windowTitle(), "Settings");
    // Fifteen twips make a pixel here: 1575 / 15 = 105 and 7365 / 15 = 491.
    EXPECT_EQ(window->geometry(), QRect(105, 96, 491, 268)); // 1575, 1440, 7365 x 4020 twips
    // Places are relative to the parent: Label1 at 288, 24 in a frame at 24, 72 lies at 312, 96 in
    // the window. The sliders and Command4 lie within the frame's area but belong to the window,
    // so their places count from the window's corner.
    const struct {
        const char* name;
        const char* parent;
        QRect pixels;
    } cases[] = {
        {"Command2", "Form1", {24, 24, 121, 33}},   {"Command1", "Form1", {192, 24, 121, 33}},
        {"Command3", "Form1", {360, 24, 41, 33}},   {"Frame1", "Form1", {24, 72, 385, 113}},
        {"Label1", "Frame1", {288, 24, 73, 17}},    {"Label2", "Frame1", {280, 48, 97, 17}},
        {"Label3", "Frame1", {16, 40, 33, 41}},     {"VScroll1", "Form1", {80, 88, 17, 89}},
        {"HScroll1", "Form1", {128, 88, 137, 17}},  {"HScroll2", "Form1", {128, 120, 137, 17}},
        {"Command4", "Form1", {128, 152, 137, 25}}, {"Text1", "Form1", {16, 208, 433, 25}},
    };
    for (const auto& c : cases) {
        auto& widget = control<QWidget>(c.name);
        EXPECT_EQ(widget.geometry(), c.pixels) << c.name;
        EXPECT_EQ(widget.parentWidget()->objectName(), c.parent) << c.name;
    }
}

TEST_F(DialogWindowTest, SlidersAndColourButtonLieInFrontOfTheFrame) {
    open();
    const QObjectList& stacking = window->children(); // back to front
    // A control that is not a direct child of the window gets -1 and fails the comparison below.
    const auto depth = [&](const char* name) { return stacking.indexOf(&control<QWidget>(name)); };
    for (const char* name : {"VScroll1", "HScroll1", "HScroll2", "Command4"}) {
        EXPECT_GT(depth(name), depth("Frame1")) << name;
        // The order of the list is not taken on trust: childAt gives the widget that lies on top
        // at that point, the one a user would hit.
        EXPECT_EQ(window->childAt(control<QWidget>(name).geometry().center()),
                  &control<QWidget>(name))
            << name;
    }
}

TEST_F(DialogWindowTest, CaptionsKeepTheirSpaces) {
    open();
    const std::pair<const char*, QString> buttons[] = {{"Command2", "Save and Exit"},
                                                       {"Command1", "Restore  Defaults"},
                                                       {"Command3", "?"},
                                                       {"Command4", "Color=Bright Primary"}};
    for (const auto& [name, caption] : buttons) {
        EXPECT_EQ(control<QPushButton>(name).text(), caption) << name;
    }
    const std::pair<const char*, QString> labels[] = {
        {"Label1", " Delay/ms"}, {"Label2", " # before erase"}, {"Label3", " Line  Width"}};
    for (const auto& [name, caption] : labels) {
        EXPECT_EQ(control<QLabel>(name).text(), caption) << name;
    }
    EXPECT_EQ(control<QLineEdit>("Text1").text().toStdString(),
              "The computer will try to store the settings to >" + path.string());
}

TEST_F(DialogWindowTest, FontIsABoldSansSerifOfEightAndAQuarterPoints) {
    open();
    // 8.25 points exactly, on the window and every control: the face matched to it depends on
    // the fonts installed, the size asked for does not (and a scalable face takes it as asked).
    EXPECT_EQ(window->font().pointSizeF(), 8.25);
    const auto controls = window->findChildren<QWidget*>();
    EXPECT_GE(controls.size(), 12);
    for (const QWidget* widget : controls) {
        EXPECT_EQ(widget->font().pointSizeF(), 8.25) << widget->objectName().toStdString();
    }
    // QFont holds what was asked for, QFontInfo what the system found for it. The checks from here
    // on concern the face really drawn.
    const QFontInfo used(window->font());
    EXPECT_TRUE(used.bold());
    EXPECT_NEAR(used.pointSizeF(), 8.25, 0.1);
    EXPECT_FALSE(used.fixedPitch());
    if (QFontDatabase::hasFamily("MS Sans Serif")) {
        EXPECT_TRUE(used.family().startsWith("MS Sans Serif")) << used.family().toStdString();
    }
    // Qt can give a class of widgets a font of its own, so a button is checked against the
    // window's face.
    EXPECT_EQ(QFontInfo(control<QPushButton>("Command1").font()).family(), used.family());
}

TEST_F(DialogWindowTest, CaptionsFitTheirControlsAndTheWidthLabelTakesTwoLines) {
    open();
    for (const char* name : {"Command1", "Command2", "Command3", "Command4"}) {
        auto& button = control<QPushButton>(name);
        EXPECT_LT(QFontMetrics(button.font()).horizontalAdvance(button.text()), button.width())
            << name;
    }
    for (const char* name : {"Label1", "Label2", "Label3"}) {
        auto& label = control<QLabel>(name);
        const QFontMetrics metrics(label.font());
        // The height of 1000 leaves room for any number of lines. Wrapping happens only between
        // words, so a single word too wide for the label still shows up as too much width.
        const QRect text = metrics.boundingRect(QRect(0, 0, label.width(), 1000),
                                                Qt::TextWordWrap | Qt::AlignLeft, label.text());
        EXPECT_LE(text.width(), label.width()) << name;
        EXPECT_LE(text.height(), label.height()) << name;
        EXPECT_EQ(wrappedLines(label), label.wordWrap() ? 2 : 1) << name;
    }
    EXPECT_TRUE(control<QLabel>("Label3").wordWrap());
}

// Run with a font set of DejaVu Sans alone (tests/support/dejavu-sans-only.conf), as are the
// font cases above: that face runs a fifth wider than the designed one, and the dialog draws
// it at 84 percent of its width.
class DialogWithDejaVuSansOnlyTest : public DialogWindowTest {};

TEST_F(DialogWithDejaVuSansOnlyTest, EveryCaptionIsDrawnAt84PercentOfTheFacesWidth) {
    // With any other face installed the ratios below would mean nothing, so a wrong font set stops
    // the test here with the name of the offending family.
    for (const QString& family : QFontDatabase::families()) {
        ASSERT_EQ(QFontInfo(QFont(family)).family().toStdString(), "DejaVu Sans")
            << family.toStdString() << ": not the font set of DejaVu Sans alone";
    }
    open();
    // The same face, size and weight without the narrowing, so the ratio of the two advances shows
    // the horizontal scaling alone.
    QFont natural("DejaVu Sans");
    natural.setPointSizeF(8.25);
    natural.setBold(true);
    // Unhinted, as designed: hinting rounds every glyph's advance to whole pixels.
    const auto advance = [](QFont font, const QString& caption) {
        font.setHintingPreference(QFont::PreferNoHinting);
        return QFontMetricsF(font).horizontalAdvance(caption);
    };
    std::vector<std::pair<const QWidget*, QString>> captions;
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        captions.emplace_back(button, button->text());
    }
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        captions.emplace_back(label, label->text());
    }
    // Four buttons and three labels; a control the search missed would otherwise go unmeasured
    // without a word.
    EXPECT_EQ(captions.size(), 7u);
    for (const auto& [widget, caption] : captions) {
        const QFont& font = widget->font();
        EXPECT_EQ(QFontInfo(font).family().toStdString(), "DejaVu Sans") << caption.toStdString();
        // A face a fifth too wide, drawn at 84 percent, comes to 1.2 x 0.84 = 1.008, close to the
        // designed width. The tolerance admits ratios from 0.835 to 0.845.
        EXPECT_NEAR(advance(font, caption) / advance(natural, caption), 0.84, 0.005)
            << caption.toStdString();
    }
}

TEST_F(DialogWindowTest, OpensOnTheDelaySliderAndTabsInTheDesignedOrder) {
    open();
    EXPECT_EQ(QApplication::focusWidget(), &control<QWidget>("HScroll1"));
    std::vector<QString> visited;
    // Eight controls take the focus, so the eighth Tab must arrive back at HScroll1; a control too
    // many or too few in the chain breaks the round.
    for (int i = 0; i < 8; ++i) {
        type(*QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(visited, (std::vector<QString>{"HScroll2", "Text1", "Command1", "Command2",
                                             "Command4", "Command3", "VScroll1", "HScroll1"}));
    EXPECT_EQ(process.ends, 0); // moving the focus is no way of leaving
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DialogWindowTest, ArrowKeysMoveEachSliderTowardsItsArrow) {
    open();
    // The steps build on each other: HScroll1 opens at 40 and VScroll1 at 1, and each value
    // follows from the one before, so the order of the rows matters. A page moves by one, like an
    // arrow.
    const struct {
        const char* slider;
        int key;
        int value;
    } steps[] = {
        {"HScroll1", Qt::Key_Right, 41},    {"HScroll1", Qt::Key_Left, 40},
        {"HScroll1", Qt::Key_PageDown, 41}, {"HScroll1", Qt::Key_PageUp, 40},
        {"HScroll1", Qt::Key_End, 200},     {"HScroll1", Qt::Key_Home, 1},
        {"VScroll1", Qt::Key_Down, 2},      {"VScroll1", Qt::Key_Up, 1},
        {"VScroll1", Qt::Key_Right, 2},     {"VScroll1", Qt::Key_End, 200},
    };
    for (const auto& step : steps) {
        auto& slider = control<QScrollBar>(step.slider);
        type(slider, step.key);
        EXPECT_EQ(slider.value(), step.value) << step.slider << " key " << step.key;
    }
    // The keys leave HScroll1 at 1 and VScroll1 at 200, the ends of their ranges, which stand for
    // a delay of 10 ms and a line width of 17.
    EXPECT_EQ(settings.delayMs, SettingValue(10.0));
    EXPECT_EQ(settings.drawWidth, SettingValue(17.0));
}

TEST_F(DialogWindowTest, TypingIntoTheTextBoxChangesNothing) {
    open();
    auto& text1 = control<QLineEdit>("Text1");
    const QString before = text1.text();
    text1.setFocus();
    for (const QChar c : QString("c:\\elsewhere")) {
        type(text1, c.unicode(), c);
    }
    // Removing text is tried as well as adding it: a box that only refused new characters would
    // pass the loop above.
    type(text1, Qt::Key_Backspace);
    type(text1, Qt::Key_Delete);
    EXPECT_EQ(text1.text(), before);
}

TEST_F(DialogWindowTest, SaveAndExitWritesTheOpeningValuesAndEnds) {
    // Different from what the dialog opens with, so the result shows that these values are not
    // taken over but replaced. The last two fields are saved empty as long as colour and line
    // width have not been touched.
    writeFile(path, "300,10,0,1\r\n");
    open();
    click(control<QPushButton>("Command2"));
    EXPECT_EQ(readFile(path), "401,8,,\r\n");
    EXPECT_EQ(process.ends, 1);
}

TEST_F(DialogWindowTest, MovedControlsAreWhatIsSaved) {
    open();
    control<QScrollBar>("HScroll1").setValue(200);
    control<QScrollBar>("HScroll2").setValue(1);
    click(control<QPushButton>("Command4"));
    EXPECT_EQ(control<QPushButton>("Command4").text(), "Color=Random");
    auto& vScroll1 = control<QScrollBar>("VScroll1");
    // Without tracking, value() stays put during a drag and only sliderMoved reports the new
    // position. The width must be 17 before the slider is let go, so it can only have come from
    // that signal.
    vScroll1.setTracking(false); // only the drag's scroll event reports the position
    vScroll1.setSliderDown(true);
    vScroll1.setSliderPosition(200);
    EXPECT_EQ(settings.drawWidth, SettingValue(17.0));
    vScroll1.setSliderDown(false);
    click(control<QPushButton>("Command2"));
    // The fields are delay, number before erasing, colour and line width. Position 200 gives 2010
    // ms, and the 1 for the colour stands for Random.
    EXPECT_EQ(readFile(path), "2010,1,1,17\r\n");
}

TEST_F(DialogWindowTest, RestoreDefaultsWritesTheFractionsAndEnds) {
    open();
    click(control<QPushButton>("Command1"));
    // The delay is 10 + 39 x 2000 / 199, position 40 on a line from 10 at position 1 to 2010 at
    // position 200. It is written with its fraction, where saving the opening values gives 401.
    // Colour and width are filled in here, not left empty.
    EXPECT_EQ(readFile(path), "401.959798994975,8.8391959798995,0,1\r\n");
    EXPECT_EQ(process.ends, 1);
}

TEST_F(DialogWindowTest, ClosingTheWindowSavesOnceAndEnds) {
    open();
    EXPECT_TRUE(window->close());
    // With the first save removed, a second one would show as a new file.
    std::filesystem::remove(path);
    window->show();
    window->close(); // a close raised while the program ends
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(process.ends, 1);
}

TEST_F(DialogWindowTest, SwitchingToAnotherWindowDoesNotLeave) {
    open();
    QWidget other;
    other.show();
    // Asserted both ways: if the window never lost the focus, the checks below would pass without
    // testing anything.
    ASSERT_TRUE(activate(other));
    ASSERT_TRUE(activate(*window));
    EXPECT_EQ(process.ends, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DialogWindowTest, SummaryBoxHasOnlyOkAndTheExactText) {
    open();
    QString text, title;
    QList<QAbstractButton*> buttons;
    answerNextBox([&](QMessageBox& box) {
        text = box.text();
        title = box.windowTitle();
        buttons = box.buttons();
        // Has to be asked while the box is open; afterwards the buttons may be gone, and the test
        // only counts them. value(0) gives null for an empty list instead of reading past its end.
        EXPECT_EQ(box.standardButton(buttons.value(0)), QMessageBox::Ok);
    });
    click(control<QPushButton>("Command3"));
    // The first line ends in \r\n and the later ones in \n\r, and both orders are part of the
    // expected text. A line width not yet chosen reads as 0 here, though it is saved as an empty
    // field.
    EXPECT_EQ(text.toStdString(), "Recommended music:Quorell,'Velmaris'\r\n"
                                  "Drawwidth= 0\n\r"
                                  "Color Choice=Bright Primary\n\r"
                                  "Delay,milliseconds= 401\n\r"
                                  "# Before Erasing= 8");
    EXPECT_EQ(title, "Gyrelle");
    EXPECT_EQ(buttons.size(), 1);
    EXPECT_EQ(process.ends, 0); // opening the box moves the focus, which is no way of leaving
}

TEST_F(DialogWindowTest, AFailedSaveIsShownBeforeTheEnd) {
    // The folder does not exist, so the file cannot be created there. Set before open(), which
    // hands the path to the window.
    path = folder / "missing" / "gyrelle.ini";
    open();
    QString text;
    answerNextBox([&](QMessageBox& box) {
        text = box.text();
        EXPECT_EQ(process.ends, 0); // the user reads it first
    });
    click(control<QPushButton>("Command2"));
    EXPECT_TRUE(text.contains(QString::fromStdString(path.parent_path().string())))
        << text.toStdString();
    EXPECT_EQ(process.ends, 1);
}

// The session ending while a failed save's box waits: the report goes to standard error as
// one line and the program ends, with no click.
TEST_F(DialogWindowTest, TheSessionsEndWhileAFailureIsShownEndsWithALine) {
    path = folder / "missing" / "gyrelle.ini";
    open();
    // Minus one means the box never came up, which the comparison with 1 below tells apart from a
    // session end that did not end the program.
    int endsAfterTheSessionEnded = -1;
    answerNextBox([&](QMessageBox&) {
        QEvent ending(sessionEndEvent());
        // Sent from inside the box's event loop, while the click on Command2 is still waiting. The
        // count is taken before answerNextBox accepts the box, so the end owes nothing to that
        // answer; the total of 1 afterwards shows that the returning click does not end the
        // program again.
        EXPECT_TRUE(QApplication::sendEvent(window.get(), &ending));
        endsAfterTheSessionEnded = process.ends;
    });
    ::testing::internal::CaptureStderr();
    click(control<QPushButton>("Command2"));
    std::istringstream said(::testing::internal::GetCapturedStderr());
    std::vector<std::string> ours; // Qt's own warnings may come too
    for (std::string line; std::getline(said, line);) {
        if (line.starts_with("gyrelle: ")) {
            ours.push_back(line);
        }
    }
    EXPECT_EQ(endsAfterTheSessionEnded, 1);
    EXPECT_EQ(process.ends, 1);
    ASSERT_EQ(ours.size(), 1u);
    // rfind from position 0 can match only at the start, so 0 means the line begins with these
    // words.
    EXPECT_EQ(ours[0].rfind("gyrelle: the settings could not be saved", 0), 0u) << ours[0];
    EXPECT_NE(ours[0].find(path.parent_path().string()), std::string::npos) << ours[0];
}

// At the session's end with nothing to report, no box opens: the settings are saved and the
// program ends.
TEST_F(DialogWindowTest, TheSessionsEndSavesAndEndsWithoutABox) {
    open();
    QEvent ending(sessionEndEvent());
    // No answer is arranged for a box in this test, and sendEvent returns only once the save and
    // the end are done.
    EXPECT_TRUE(QApplication::sendEvent(window.get(), &ending));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(readFile(path), "401,8,,\r\n");
    EXPECT_EQ(process.ends, 1);
}

} // namespace
} // namespace gyrelle
