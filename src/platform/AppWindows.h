#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

// Other applications' windows, by process, as hiding and minimising need
// them. On X11: EWMH state requests and iconify through the window manager.
class AppWindows {
public:
    using WindowId = quint64;
    // 0 means success; anything else is the backend's error number.
    using Status = int;

    AppWindows() = default;
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;
    virtual ~AppWindows() = default;

    // Whether Tessilor may act on other applications' windows at all.
    virtual bool canControl() const = 0;
    // The process's windows; none when they cannot be read.
    virtual std::optional<QList<WindowId>> windows(qint64 pid) = 0;
    // Reads give none when the value cannot be read.
    virtual std::optional<bool> isFullScreen(WindowId window) = 0;
    virtual std::optional<bool> isMinimized(WindowId window) = 0;
    // Asks the window manager; the window may take a while to follow.
    virtual Status setFullScreen(WindowId window, bool fullScreen) = 0;
    virtual Status setMinimized(WindowId window, bool minimized) = 0;
    // Hides or shows every window of the application.
    virtual Status setHidden(qint64 pid, bool hidden) = 0;
};
