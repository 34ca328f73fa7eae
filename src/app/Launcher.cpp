#include "app/Launcher.h"

#include "services/AppServices.h"
#include "app/EventsWindow.h"
#include "app/FirstLaunchWindow.h"
#include "services/Heartbeat.h"
#include "app/LockScreen.h"
#include "app/MainWindowController.h"
#include "app/StatusItemController.h"
#include "app/StoreFailureWindow.h"
#include "app/StoreRecovery.h"
#include "backup/BackupWriter.h"
#include "db/ModelContext.h"
#include "lock/LockController.h"
#include "model/AppSettings.h"
#include "platform/LinuxPlatform.h"
#include "reminders/ReminderNotifier.h"
#include "sabbath/SabbathEngine.h"
#include "session/SessionEngine.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"
#include "store/StoreFiles.h"
#include "start/EarlyTray.h"
#include "ui/restday/GraceReminderPanel.h"
#include "ui/session/SessionPresenter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <QSystemTrayIcon>

namespace {

// The "treat today as Sunday" switch among the user's preferences.
bool debugSunday() {
    return QSettings().value(QStringLiteral("tessilor.debugSunday"), false).toBool();
}

} // namespace

Launcher::Launcher(QmlEngineSource engine, QObject* parent)
    : QObject(parent), engine_(std::move(engine)) {}

Launcher::~Launcher() {
    terminate();
    // Windows and the tray read the container; they go first.
    firstLaunchWindow_.reset();
    gracePanel_.reset();
    eventsWindow_.reset();
    mainWindow_.reset();
    statusItem_.reset();
    storeFailureWindow_.reset();
    services_.reset();
    presenter_.reset();
    lockScreen_.reset();
}

LinuxPlatform& Launcher::platform() {
    if (!platform_)
        platform_ = std::make_unique<LinuxPlatform>();
    return *platform_;
}

std::unique_ptr<AppServices> Launcher::makeServices(std::unique_ptr<ModelContext> context) {
    LinuxPlatform& desktop = platform();
    const std::function<Calendar()> calendar = [] { return Calendar::system(); };
    if (!lockScreen_)
        lockScreen_ = std::make_unique<LockScreen>(LockScreen::Desktop{
            engine_, desktop.coverWindows(), desktop.keyboard(), desktop.lockEscKeys(),
            desktop.clock()});
    if (!presenter_)
        presenter_ = std::make_unique<SessionPresenter>(
            SessionPresenter::collaborators(desktop, calendar));
    auto services = std::make_unique<AppServices>(
        std::move(context),
        AppServices::Desktop{desktop.clock(), calendar, desktop.systemSignals(),
                             desktop.permission(), desktop.probes(), desktop.keyboard(),
                             desktop.presentation(), desktop.identity(), desktop.notifications(),
                             desktop.loginItem(), desktop.frontTab(), lockScreen_->overlay(),
                             *presenter_,
                             [](ModelContext& store, EventLog& log) {
                                 return std::make_unique<BackupWriter>(store, log);
                             },
                             debugSunday, &desktop.applications(), &desktop.accessibilitySwitch()});
    AppServices* raw = services.get();
    lockScreen_->connectTo(*raw);
    presenter_->onTapFailed = [raw] { raw->showPermissions(); };
    raw->setShowOverrideDialog([this] { presenter_->showOverrideDialog(); });
    raw->setShowPauseDialog([this] { presenter_->showPauseDialog(); });
    gracePanel_ = std::make_unique<GraceReminderPanel>(engine_, desktop.coverWindows(),
                                                       raw->sabbath());
    return services;
}

void Launcher::launch(OpenedStore store, const std::function<void()>& awaitFonts) {
    if (awaitFonts)
        awaitFonts();
    if (store.failure) {
        try {
            std::rethrow_exception(store.failure);
        } catch (const std::exception& error) {
            handleStoreFailure(error);
        }
        return;
    }
    services_ = makeServices(std::move(store.context));
    finishLaunching(std::move(store.trayItem));
}

void Launcher::finishLaunching(std::unique_ptr<QSystemTrayIcon> trayItem) {
    AppServices& services = *services_;
    LockController& lock = services.lock();
    const auto showPermissions = [this] { showFirstLaunch(!platform().permission().isTrusted()); };
    services.setShowPermissions(showPermissions);
    lock.setOnAccessibilityMissing(this, showPermissions);
    services.setOpenMainWindow([this] { showMainWindow(); });
    services.setShowEvents([this] {
        if (!eventsWindow_)
            eventsWindow_ = std::make_unique<EventsWindow>(*services_, engine_.get());
        // Opened from the settings: on the main window's screen.
        const TessilorWindow* main = mainWindow_ ? mainWindow_->window() : nullptr;
        eventsWindow_->show(main ? main->screen() : nullptr);
    });
    // The container's reload runs first, then the permissions window follows the lock.
    lock.setOnPhaseChanged(this, [this] {
        services_->reloadState();
        lockPhaseChanged();
    });

    statusItem_ = std::make_unique<StatusItemController>(
        services, engine_, platform().coverWindows(), std::function<bool()>(), std::move(trayItem));
    const bool trayShown = EarlyTray::wanted(services.context());
    if (trayShown)
        statusItem_->show();
    services.setShowTrayItem([this](bool shown) {
        if (shown) {
            statusItem_->show();
        } else {
            // Without the tray item the window is how Tessilor is reached.
            statusItem_->hide();
            showMainWindow();
        }
    });
    // Without a tray item (switched off, or a desktop without a tray) the
    // window is how Tessilor is reached.
    if (!trayShown || !QSystemTrayIcon::isSystemTrayAvailable())
        showMainWindow();

    // The rest waits for the event loop's first turn, so the tray item docks
    // first; the engines start a few milliseconds later, long before a lock
    // could be due.
    QMetaObject::invokeMethod(this, [this] { startEngines(); }, Qt::QueuedConnection);
}

void Launcher::startEngines() {
    if (terminated_ || !services_)
        return;
    AppServices& services = *services_;
    try {
        services.events().append(EventKind::appLaunched, std::nullopt, EventPayload::none(),
                                 platform().clock().now());
        services.context().save();
    } catch (const std::exception& error) {
        qWarning().noquote() << "The launch could not be logged: " + QString::fromUtf8(error.what());
    }

    // The QML engine is made now that the tray item is up: the first lock
    // needs it soon, and a window then opens without making it.
    engine_.get();
    services.startEngines();
    // Notifications are kept by Tessilor itself on Linux: re-armed at every launch.
    services.reminders().reschedule();
    checkFirstLaunch();
}

void Launcher::checkFirstLaunch() {
    const bool trusted = platform().permission().isTrusted();
    bool onboarded = false;
    try {
        onboarded = TessilorStore::settings(services_->context())->onboardingDone();
    } catch (const std::exception&) {
        onboarded = false;
    }
    if (!onboarded || !trusted)
        showFirstLaunch(!trusted);
}

void Launcher::showFirstLaunch(bool highlight) {
    if (!services_)
        return;
    bool firstRun = true;
    try {
        firstRun = !TessilorStore::settings(services_->context())->onboardingDone();
    } catch (const std::exception&) {
        firstRun = true;
    }
    if (!firstLaunchWindow_)
        firstLaunchWindow_ = std::make_unique<FirstLaunchWindow>(*services_, engine_.get());
    firstLaunchWindow_->close();
    firstLaunchWindow_->show(highlight, [this, firstRun] { finishFirstLaunch(firstRun); });
}

void Launcher::finishFirstLaunch(bool firstRun) {
    // Onboarding is recorded by the window before it hands back.
    if (firstLaunchWindow_)
        firstLaunchWindow_->close();
    if (firstRun) {
        showMainWindow();
        mainWindow_->open(MainSection::deckBuilder);
    }
}

void Launcher::lockPhaseChanged() {
    // The permissions window steps aside while a lock covers the screens.
    if (firstLaunchWindow_)
        firstLaunchWindow_->setHiddenForLock(services_->lock().phase().isEngaged());
}

void Launcher::showMainWindow() {
    if (!services_) {
        // Waiting for a recovery: its window is the one there is.
        if (storeFailureWindow_)
            storeFailureWindow_->show();
        return;
    }
    if (!mainWindow_) {
        mainWindow_ = std::make_unique<MainWindowController>(*services_, engine_,
                                                             &platform().coverWindows());
        mainWindow_->followSessionPanel(presenter_.get());
    }
    mainWindow_->show();
}

void Launcher::openFiles(const QStringList& files) {
    if (!services_)
        return;
    for (const QString& file : files)
        services_->importFile(file);
}

void Launcher::terminate() {
    if (terminated_ || !services_)
        return;
    terminated_ = true;
    // Hidden applications come back and minimised windows are restored
    // before anything else stops.
    services_->sessionPresenter().dismiss();
    services_->heartbeat().stop();
    services_->lock().stop();
    services_->sessions().stop();
    services_->sabbath().stop();
}

void Launcher::handleStoreFailure(const std::exception& error) {
    std::optional<QString> storePath;
    try {
        storePath = TessilorStore::storeURL();
    } catch (const std::exception&) {
        storePath.reset();
    }
    const QDateTime now = platform().clock().now();
    const StoreRecovery::Failure failure = StoreRecovery::handleFailure(
        error, storePath, now, Calendar::system(),
        [now](const QString& text) { TessilorStore::logError(text, now); });
    storeFailureWindow_ = std::make_unique<StoreFailureWindow>(
        engine_.get(), failure.detail, failure.backupPath, failure.copied,
        [this](const QString& file) { QMetaObject::invokeMethod(this, [this, file] { recover(file); }, Qt::QueuedConnection); },
        [this] { QMetaObject::invokeMethod(this, [this] { recover(std::nullopt); }, Qt::QueuedConnection); });
    // Nothing else runs meanwhile: closing the window is leaving Tessilor.
    storeFailureWindow_->setOnClosedByUser([] { QCoreApplication::quit(); });
    storeFailureWindow_->show();
}

void Launcher::recover(const std::optional<QString>& backupFile) {
    const QDateTime now = platform().clock().now();
    const auto log = [now](const QString& text) { TessilorStore::logError(text, now); };
    try {
        const QString storePath = TessilorStore::storeURL();
        StoreRecovery::Recovered recovered = StoreRecovery::recover(
            backupFile, storePath, now, Calendar::system(), StoreRecovery::storeSteps(now), log);
        if (recovered.notes.isEmpty() || !storeFailureWindow_) {
            storeFailureWindow_.reset();
            services_ = makeServices(std::move(recovered.context));
            finishLaunching(nullptr);
            return;
        }
        // What the restore repaired or skipped is said where the user restored;
        // start-up goes on once they have read it.
        auto context = std::make_shared<std::unique_ptr<ModelContext>>(std::move(recovered.context));
        storeFailureWindow_->showRestoreNotes(recovered.message, recovered.notes, [this, context] {
            QMetaObject::invokeMethod(this, [this, context] {
                if (!*context)
                    return; // already went on
                storeFailureWindow_.reset();
                services_ = makeServices(std::move(*context));
                finishLaunching(nullptr);
            }, Qt::QueuedConnection);
        });
    } catch (const StoreRecovery::RecoveryFailed& failed) {
        storeFailureWindow_.reset();
        try {
            std::rethrow_exception(failed.cause());
        } catch (const std::exception& cause) {
            handleStoreFailure(cause);
        }
    } catch (const std::exception& error) {
        // The store's place could not be worked out: nothing was touched.
        log(QStringLiteral("Recovery failed, nothing was replaced: ") + StoreRecovery::describe(error));
        storeFailureWindow_.reset();
        handleStoreFailure(error);
    }
}
