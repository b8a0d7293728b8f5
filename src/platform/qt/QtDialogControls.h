// The settings dialog's controls on Qt: sliders, buttons, the window's show and message boxes.
#pragma once

#include "ports/DialogControls.h"
#include "ports/DialogWindow.h"
#include "ports/MessageBoxService.h"

#include <QScrollBar>

class QKeyEvent;
class QPushButton;
class QWidget;

namespace gyrelle {

// A scroll bar whose keys work as a dialog's sliders do, whatever the orientation: Left, Up
// and Page Up lower the value, Right, Down and Page Down raise it, Home and End go to the
// ends. (Qt's own scroll bars turn the horizontal keys round, as suits scrolled views.)
class QtDialogScrollBar : public QScrollBar {
public:
    QtDialogScrollBar(Qt::Orientation orientation, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Reads the thumb's position, so that a handler raised while the thumb is dragged sees where
// it is (Qt reports the move before it updates the value).
class QtScrollBar : public ScrollBar {
public:
    explicit QtScrollBar(QScrollBar& bar) : bar_(bar) {}
    int min() const override;
    int max() const override;
    int value() const override;
    void setValue(int value) override;

private:
    QScrollBar& bar_;
};

class QtCommandButton : public CommandButton {
public:
    explicit QtCommandButton(QPushButton& button) : button_(button) {}
    void setCaption(const std::string& caption) override;

private:
    QPushButton& button_;
};

// Shows the window and gives the first control its focus.
class QtDialogWindowShow : public DialogWindow {
public:
    QtDialogWindowShow(QWidget& window, QWidget& firstFocus)
        : window_(window), firstFocus_(firstFocus) {}
    void show() override;

private:
    QWidget& window_;
    QWidget& firstFocus_;
};

// A modal box with an OK button only, over `parent`; the text is shown as plain text. A note
// goes to standard error.
class QtMessageBox : public MessageBoxService {
public:
    explicit QtMessageBox(QWidget& parent) : parent_(parent) {}
    void show(const std::string& text, const std::string& title) override;
    void note(const std::string& line) override;

private:
    QWidget& parent_;
};

} // namespace gyrelle
