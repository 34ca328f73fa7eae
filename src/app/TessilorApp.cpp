#include "app/TessilorApp.h"

#include "app/Launcher.h"
#include "app/WindowIcon.h"
#include "start/SingleInstance.h"
#include "start/StartHandover.h"

#include <QApplication>
#include <QQmlEngine>

#include <memory>

namespace TessilorApp {

int runWindows(StartHandover& handover) {
    // Made when the first window needs it, after the tray item is up.
    std::unique_ptr<QQmlEngine> engine;
    Launcher launcher(QmlEngineSource([&engine]() -> QQmlEngine& {
                          if (!engine)
                              engine = std::make_unique<QQmlEngine>();
                          return *engine;
                      }));
    QObject::connect(handover.instance, &SingleInstance::requested, &launcher,
                     [&launcher](const QStringList& forwarded, bool show) {
                         launcher.openFiles(forwarded);
                         if (show && forwarded.isEmpty())
                             launcher.showMainWindow();
                     });
    // Quit from the tray, a signal or the session's end: the session's windows
    // go first, so hidden applications come back, then the engines stop.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &launcher, [&launcher] { launcher.terminate(); });
    launcher.launch(std::move(handover.store), handover.awaitFonts);
    // Drawing the mark for the window manager waits until the tray item is up;
    // a window already open takes it then.
    WindowIcon::install();
    launcher.openFiles(handover.files);
    return QApplication::exec();
}

} // namespace TessilorApp
