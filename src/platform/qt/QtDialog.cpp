// Opening the settings dialog on Qt.
#include "platform/qt/QtDialog.h"

#include "platform/posix/PosixProcess.h"
#include "platform/qt/QtDialogWindow.h"
#include "startup/Module11.h"

#include <QCoreApplication>

namespace gyrelle {

void openSettingsDialog(Module11& state, PosixProcess& process) {
    auto* window = new QtDialogWindow(state.settings, process, process.settingsPath());
    // Every leaving action ends the process at once; should the event loop stop otherwise,
    // the window goes with it.
    QObject::connect(
        QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
        [window] { delete window; }, Qt::SingleShotConnection);
    window->load();
}

} // namespace gyrelle
