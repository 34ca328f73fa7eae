#pragma once

#include "start/StartHandover.h"
#include "ui/design/QmlEngineSource.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AppServices;
class LinuxPlatform;
class MainWindowController;
class FirstLaunchWindow;
class GraceReminderPanel;
class LockScreen;
class SessionPresenter;
class QSystemTrayIcon;
class StatusItemController;
class StoreFailureWindow;

// Starts Tessilor once the start has opened the store and put the item in
// the tray: makes the platform layer and builds the service container (or,
// when the store could not be opened, shows the recovery window and starts
// nothing), installs the callbacks only the application can serve,
// logs the launch, starts the engines in order and opens the permissions
// window when something is missing. It routes files handed to Tessilor into
// the import queue and, at the end, takes the session's windows down before
// it stops the engines.
class Launcher final : public QObject {
    Q_OBJECT
public:
    explicit Launcher(QmlEngineSource engine, QObject* parent = nullptr);
    ~Launcher() override;

    // Takes over the store and the tray item; `awaitFonts` waits for the
    // bundled fonts and is called before any window lays out text.
    void launch(OpenedStore store, const std::function<void()>& awaitFonts = {});
    // JSON files handed on the command line, by a second start or by the desktop.
    void openFiles(const QStringList& files);
    // A second start asked for the window.
    void showMainWindow();
    // Leaving: hidden applications come back first, then the engines stop.
    void terminate();

    AppServices* services() const { return services_.get(); }

private:
    LinuxPlatform& platform();
    void finishLaunching(std::unique_ptr<QSystemTrayIcon> trayItem);
    void startEngines();
    void checkFirstLaunch();
    void showFirstLaunch(bool highlight);
    void finishFirstLaunch(bool firstRun);
    void lockPhaseChanged();
    void handleStoreFailure(const std::exception& error);
    void recover(const std::optional<QString>& backupFile);
    std::unique_ptr<AppServices> makeServices(std::unique_ptr<class ModelContext> context);

    // Made once the tray item is up; it outlives everything below.
    std::unique_ptr<LinuxPlatform> platform_;
    QmlEngineSource engine_;
    std::unique_ptr<LockScreen> lockScreen_;
    std::unique_ptr<SessionPresenter> presenter_;
    std::unique_ptr<AppServices> services_;
    std::unique_ptr<StatusItemController> statusItem_;
    std::unique_ptr<MainWindowController> mainWindow_;
    std::unique_ptr<StoreFailureWindow> storeFailureWindow_;
    std::unique_ptr<FirstLaunchWindow> firstLaunchWindow_;
    std::unique_ptr<GraceReminderPanel> gracePanel_;
    std::unique_ptr<class EventsWindow> eventsWindow_;
    bool terminated_ = false;
};
