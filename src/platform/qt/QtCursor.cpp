// The cursor's display count over Qt's override cursor.
#include "platform/qt/QtCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace gyrelle {

// Counts show and hide calls and blanks the application's cursor while the count is negative;
// destruction lifts a blank still in force.
QtCursor::~QtCursor() {
    setHidden(false);
}

int QtCursor::showCursor(bool show) {
    displayCount_ += show ? 1 : -1;
    setHidden(displayCount_ < 0);
    return displayCount_;
}

void QtCursor::setHidden(bool hidden) {
    // Qt stacks override cursors, so each set must be matched by one restore.
    if (hidden == hidden_) {
        return;
    }
    hidden_ = hidden;
    if (hidden) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace gyrelle
