#include "platform/qt/QtDialogControls.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QString>

namespace gyrelle {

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
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace gyrelle
