// The settings dialog's controls on Qt: sliders, buttons, the window's show and message boxes.
#include "platform/qt/QtDialogControls.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QString>

#include <cstdio>

namespace gyrelle {

// Adapts Qt widgets to the settings dialog's control interfaces. The wrappers hold their widgets
// by reference and pass calls straight on, so a widget must outlive its wrapper. The scroll bar is
// a widget itself and turns plain navigation keys into slider actions, leaving other keys to Qt.
QtDialogScrollBar::QtDialogScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void QtDialogScrollBar::keyPressEvent(QKeyEvent* event) {
    // Arrow keys on the number pad arrive with KeypadModifier, so that one alone still counts as a
    // plain key.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
        QScrollBar::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // The action keeps the position within the range and emits valueChanged, so a key step
        // reaches the same handlers as a mouse step.
        triggerAction(SliderSingleStepSub);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        triggerAction(SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp:
        triggerAction(SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        triggerAction(SliderPageStepAdd);
        break;
    case Qt::Key_Home:
        triggerAction(SliderToMinimum);
        break;
    case Qt::Key_End:
        triggerAction(SliderToMaximum);
        break;
    default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    event->accept();
}

int QtScrollBar::min() const {
    return bar_.minimum();
}

int QtScrollBar::max() const {
    return bar_.maximum();
}

int QtScrollBar::value() const {
    return bar_.sliderPosition();
}

void QtScrollBar::setValue(int value) {
    bar_.setValue(value); // emits valueChanged only when the value changes
}

void QtCommandButton::setCaption(const std::string& caption) {
    button_.setText(QString::fromStdString(caption));
}

void QtDialogWindowShow::show() {
    window_.show();
    firstFocus_.setFocus(Qt::OtherFocusReason);
}

void QtMessageBox::show(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, &parent_);
    // Left to detect the format, Qt would render text that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    // Runs a nested event loop, so show returns only once the box is closed.
    box.exec();
}

void QtMessageBox::note(const std::string& line) {
    std::fprintf(stderr, "gyrelle: %s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace gyrelle
