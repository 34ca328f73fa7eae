#include "platform/LinuxPlatform.h"

#include "platform/NoDisplay.h"
#include "platform/QtClock.h"
#include "platform/atspi/AtspiBrowserReader.h"
#include "platform/atspi/DbusAtspiDesktop.h"
#include "platform/dbus/DbusAccessibilitySwitch.h"
#include "platform/dbus/DbusNotificationService.h"
#include "platform/dbus/DbusSystemSignals.h"
#include "platform/dbus/DbusVideoProbe.h"
#include "platform/proc/ProcCameraProbe.h"
#include "platform/x11/X11ActivationWatcher.h"
#include "platform/x11/X11AppRegistry.h"
#include "platform/x11/X11AppWindows.h"
#include "platform/x11/X11Capability.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11CoverWindows.h"
#include "platform/x11/X11EscKeyWatch.h"
#include "platform/x11/X11KeyIdle.h"
#include "platform/x11/X11KeyboardGrab.h"
#include "platform/x11/X11LockdownShortcuts.h"
#include "platform/x11/X11PresentationControl.h"
#include "platform/x11/X11SystemProbes.h"
#include "platform/x11/X11DesktopState.h"
#include "platform/xdg/AutostartLoginItem.h"
#include "platform/xdg/DesktopCatalogue.h"
#include "platform/xdg/XdgAppIdentity.h"
#include "platform/xdg/XdgApplicationCatalogue.h"

#include <QGuiApplication>

namespace {

// Only when Qt itself runs on X11: the lock windows must live on the server
// the keyboard is grabbed on.
std::unique_ptr<X11Connection> openX11() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return X11Connection::open();
}

} // namespace

// Members are built in order and destroyed in reverse, so everything that
// holds the X connection goes before it.
struct LinuxPlatform::Parts {
    QtClock clock;
    SystemSignals systemSignals;
    std::unique_ptr<X11Connection> x11 = openX11();
    X11Capability capability{x11.get()};
    DesktopCatalogue catalogue{DesktopCatalogue::dataDirsFromEnvironment(),
                               DesktopCatalogue::localeFromEnvironment()};
    XdgAppIdentity identity{catalogue};
    DbusAtspiDesktop atspi;
    AtspiBrowserReader frontTab{clock, identity, atspi, [this](quint64 id) {
                                    return windowLook(id);
                                }};
    DbusAccessibilitySwitch accessibilitySwitch;
    XdgApplicationCatalogue applications{catalogue};
    AutostartLoginItem loginItem;
    ProcCameraProbe camera;
    DbusVideoProbe video;
    DbusSystemSignals dbusSignals{systemSignals};
    DbusNotificationService notifications;

    // X11 backends, or the stand-ins without a display.
    std::unique_ptr<X11KeyIdle> keyIdle;
    std::unique_ptr<SystemProbing> probes;
    std::unique_ptr<X11ActivationWatcher> activation;
    std::unique_ptr<KeyboardCapture> keyboard;
    std::unique_ptr<AppWindows> appWindows;
    std::unique_ptr<CoverWindows> coverWindows;
    std::unique_ptr<PresentationControl> presentationControl;
    std::unique_ptr<PresentationRequests> presentation;
    std::unique_ptr<AppRegistry> appRegistry;
    std::unique_ptr<ShortcutSwallowing> lockdownShortcuts;
    std::unique_ptr<EscKeyWatch> escKeys;
    std::unique_ptr<EscKeyWatch> lockEscKeys;

    Parts() {
        if (x11) {
            keyIdle = std::make_unique<X11KeyIdle>(*x11);
            probes = std::make_unique<X11SystemProbes>(*x11, identity, video, camera, *keyIdle,
                                                       capability);
            activation = std::make_unique<X11ActivationWatcher>(*x11, systemSignals);
            keyboard = std::make_unique<X11KeyboardGrab>(*x11, X11KeyboardGrab::qtConnection());
            appWindows = std::make_unique<X11AppWindows>(*x11);
            coverWindows = std::make_unique<X11CoverWindows>(*x11, X11KeyboardGrab::qtConnection());
            auto control = std::make_unique<X11PresentationControl>(*x11);
            lockdownShortcuts = std::make_unique<X11LockdownShortcuts>(*control, capability);
            presentationControl = std::move(control);
            appRegistry = std::make_unique<X11AppRegistry>(*x11, identity, systemSignals);
            escKeys = std::make_unique<X11EscKeyWatch>(*x11);
            lockEscKeys = std::make_unique<X11EscKeyWatch>(*x11);
        } else {
            probes = std::make_unique<NoDisplayProbes>();
            keyboard = std::make_unique<NoKeyboardCapture>();
            appWindows = std::make_unique<NoAppWindows>();
            coverWindows = std::make_unique<NoCoverWindows>();
            presentationControl = std::make_unique<NoPresentationControl>();
            appRegistry = std::make_unique<NoAppRegistry>();
            lockdownShortcuts = std::make_unique<NoShortcutSwallowing>();
            escKeys = std::make_unique<NoEscKeyWatch>();
            lockEscKeys = std::make_unique<NoEscKeyWatch>();
        }
        presentation = std::make_unique<PresentationRequests>(*presentationControl);
    }

    std::optional<AtspiWindowLook> windowLook(quint64 id) {
        // Where the window lies and its title, as the desktop's state has them.
        if (!x11)
            return std::nullopt;
        X11DesktopState& desktop = x11->desktop();
        const QList<X11Window> read = desktop.read({xcb_window_t(id)});
        if (read.isEmpty() || !read.first().viewable)
            return std::nullopt;
        return AtspiWindowLook{read.first().geometry, desktop.title(xcb_window_t(id))};
    }

    ~Parts() {
        // The requests go first (they may apply a last mask), then the X11 users.
        presentation.reset();
        lockdownShortcuts.reset();
        presentationControl.reset();
        appRegistry.reset();
        escKeys.reset();
        lockEscKeys.reset();
        coverWindows.reset();
        appWindows.reset();
        keyboard.reset();
        activation.reset();
        probes.reset();
        keyIdle.reset();
    }
};

LinuxPlatform::LinuxPlatform() : parts_(std::make_unique<Parts>()) {}
LinuxPlatform::~LinuxPlatform() = default;

void LinuxPlatform::flushWindowRequests() {
    if (xcb_connection_t* connection = X11KeyboardGrab::qtConnection())
        xcb_flush(connection);
}

Clock& LinuxPlatform::clock() {
    return parts_->clock;
}
SystemSignals& LinuxPlatform::systemSignals() {
    return parts_->systemSignals;
}
AccessibilityPermission& LinuxPlatform::permission() {
    return parts_->capability;
}
SystemProbing& LinuxPlatform::probes() {
    return *parts_->probes;
}
KeyboardCapture& LinuxPlatform::keyboard() {
    return *parts_->keyboard;
}
PresentationRequests& LinuxPlatform::presentation() {
    return *parts_->presentation;
}
AppWindows& LinuxPlatform::appWindows() {
    return *parts_->appWindows;
}
AppRegistry& LinuxPlatform::appRegistry() {
    return *parts_->appRegistry;
}
ShortcutSwallowing& LinuxPlatform::lockdownShortcuts() {
    return *parts_->lockdownShortcuts;
}
EscKeyWatch& LinuxPlatform::escKeys() {
    return *parts_->escKeys;
}
EscKeyWatch& LinuxPlatform::lockEscKeys() {
    return *parts_->lockEscKeys;
}
CoverWindows& LinuxPlatform::coverWindows() {
    return *parts_->coverWindows;
}
AppIdentity& LinuxPlatform::identity() {
    return parts_->identity;
}
ApplicationCatalogue& LinuxPlatform::applications() {
    return parts_->applications;
}
NotificationService& LinuxPlatform::notifications() {
    return parts_->notifications;
}
LoginItem& LinuxPlatform::loginItem() {
    return parts_->loginItem;
}
CameraProbe& LinuxPlatform::camera() {
    return parts_->camera;
}
VideoProbe& LinuxPlatform::video() {
    return parts_->video;
}
FrontTabReading& LinuxPlatform::frontTab() {
    return parts_->frontTab;
}

AccessibilitySwitch& LinuxPlatform::accessibilitySwitch() {
    return parts_->accessibilitySwitch;
}
bool LinuxPlatform::hasX11() const {
    return parts_->x11 != nullptr;
}
