#pragma once

#include "dialog/Form1.h"
#include "platform/qt/QtDialogControls.h"

#include <QWidget>

#include <filesystem>

class QFrame;
class QLabel;
class QLineEdit;

namespace gyrelle {

// Designed sizes are in twips; Qt places widgets in device-independent pixels.
constexpr int twipsPerPixel = 15;

// The settings window: its controls at their designed places, each event forwarded to the
// matching handler of Form1. Controls carry their Form1 names as object names.
class QtDialogWindow : public QWidget {
public:
    QtDialogWindow(Settings& settings, ProcessServices& process,
                   const std::filesystem::path& settingsPath);

    // The load sequence: shows the window and sets the sliders' starting positions.
    void load() { form_.Form_Load(); }

    const Form1& form() const { return form_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void connectEvents();
    void setTabOrder();

    QFrame* frame1_;
    QScrollBar* vScroll1_;
    QScrollBar* hScroll1_;
    QScrollBar* hScroll2_;
    QPushButton* command1_;
    QPushButton* command2_;
    QPushButton* command3_;
    QPushButton* command4_;
    QLineEdit* text1_;
    QtScrollBar hScroll1Control_;
    QtScrollBar hScroll2Control_;
    QtScrollBar vScroll1Control_;
    QtCommandButton command4Control_;
    QtDialogWindowShow windowControl_;
    QtMessageBox messageBox_;
    Form1 form_;
};

// MS Sans Serif 8.25 pt bold where installed, otherwise the closest sans-serif bold.
QFont dialogFont();

} // namespace gyrelle
