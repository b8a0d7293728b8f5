// The settings window on Qt, its controls built from Form1's design.
#pragma once

#include "dialog/Form1.h"
#include "platform/qt/QtDialogControls.h"

#include <QWidget>

#include <filesystem>

namespace gyrelle {

// Qt places widgets in device-independent pixels: 96 of them an inch.
constexpr int qtPixelsPerInch = 96;

// The settings window: its controls built from Form1's design table, each event forwarded to
// the matching handler of Form1. Controls carry their Form1 names as object names.
class QtDialogWindow : public QWidget {
public:
    QtDialogWindow(Settings& settings, ProcessServices& process,
                   const std::filesystem::path& settingsPath);

    // The load sequence: shows the window and sets the sliders' starting positions.
    void load() { form_.Form_Load(); }

    const Form1& form() const { return form_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    template <class Widget> Widget& named(const char* name) const;
    void connectEvents();
    void setTabOrder();

    // Builds the controls before the members that wrap them.
    struct ControlsBuilt {
        explicit ControlsBuilt(QWidget& window);
    };

    ControlsBuilt built_;
    QtScrollBar hScroll1Control_;
    QtScrollBar hScroll2Control_;
    QtScrollBar vScroll1Control_;
    QtCommandButton command4Control_;
    QtDialogWindowShow windowControl_;
    QtMessageBox messageBox_;
    Form1 form_;
};

// The dialog font: the first of the design's faces installed, 8.25 pt bold.
QFont dialogFont();

} // namespace gyrelle
