#pragma once

#include "platform/AccessibilityPermission.h"
#include "platform/AccessibilitySwitch.h"
#include "platform/AppIdentity.h"
#include "platform/AppRegistry.h"
#include "platform/AppWindows.h"
#include "platform/ApplicationCatalogue.h"
#include "platform/CameraProbe.h"
#include "platform/Clock.h"
#include "platform/CoverWindows.h"
#include "platform/EscKeyWatch.h"
#include "platform/FrontTabReading.h"
#include "platform/KeyboardCapture.h"
#include "platform/LoginItem.h"
#include "platform/NotificationService.h"
#include "platform/PresentationControl.h"
#include "platform/ShortcutSwallowing.h"
#include "platform/SystemProbing.h"
#include "platform/SystemSignals.h"
#include "platform/VideoProbe.h"

#include <memory>

// The real desktop on Linux: the one place that builds the application's
// platform set, so no engine chooses its backend. With an X11 display the
// X11 backends serve; without one (Wayland, or no display) stand-ins give
// the harmless answers and the capability says why locking cannot work.
//
// Build it after the QGuiApplication and destroy it before (the keyboard grab
// and the covering windows use Qt's X connection).
class LinuxPlatform {
public:
    LinuxPlatform();
    ~LinuxPlatform();
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    // Sends the window requests Qt has queued (on X11 they otherwise wait
    // for the event loop), with no round trip and no event handled.
    static void flushWindowRequests();

    Clock& clock();
    SystemSignals& systemSignals();
    AccessibilityPermission& permission();
    SystemProbing& probes();
    KeyboardCapture& keyboard();
    // The presentation every keeper requests through (the lock, a session's lockdown).
    PresentationRequests& presentation();
    AppWindows& appWindows();
    // Running applications and their windows on screen.
    AppRegistry& appRegistry();
    // A work block's shortcut swallowing (the presentation's grabs on X11).
    ShortcutSwallowing& lockdownShortcuts();
    // Esc wherever the keyboard focus is, for a running session's Esc hold.
    EscKeyWatch& escKeys();
    // The same for the lock's Esc hold, started and stopped on its own.
    EscKeyWatch& lockEscKeys();
    // The stacking and input of Tessilor's covering windows.
    CoverWindows& coverWindows();
    AppIdentity& identity();
    ApplicationCatalogue& applications();
    NotificationService& notifications();
    LoginItem& loginItem();
    CameraProbe& camera();
    VideoProbe& video();
    // The front browser tab's address, through the accessibility bus.
    FrontTabReading& frontTab();
    // The desktop's accessibility switch the tab reading needs.
    AccessibilitySwitch& accessibilitySwitch();

    // Whether the X11 backends are in use.
    bool hasX11() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
