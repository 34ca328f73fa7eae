#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

// One running application as the desktop shows it: a process with client
// windows. `regular` is an application with ordinary windows (what a taskbar
// lists); docks, panels and background helpers are not. `hidden` means none
// of its ordinary windows is on screen (all iconified).
struct RunningApp {
    qint64 pid = 0;
    std::optional<QString> appId; // its desktop-entry id; none when it cannot be named
    bool regular = true;
    bool hidden = false;

    friend bool operator==(const RunningApp&, const RunningApp&) = default;
};

// One window on screen, front to back, in Qt's logical pixels on the virtual
// desktop (y grows downward). `layer` is 0 for ordinary application windows.
struct ScreenWindow {
    qint64 pid = 0;
    int layer = 0;
    QRectF bounds;
    double alpha = 1;
    quint64 id = 0; // as the window system names it; 0 when unknown

    friend bool operator==(const ScreenWindow&, const ScreenWindow&) = default;
};

// The application that just came to the front; either part may be unknown
// (pid 0: a window whose process cannot be told).
struct ActivatedApp {
    std::optional<QString> appId;
    std::optional<qint64> pid;
};

// The desktop's running applications and their windows, as a work block's
// lockdown and the dims' holes need them. On X11: the window manager's client
// list grouped by process, named through AppIdentity. Pid 0 stands for the
// windows whose process cannot be told: they are one application without an
// id, which nothing allows.
class AppRegistry : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // In the window manager's stacking order, front first.
    virtual QList<RunningApp> runningApps() = 0;
    // The windows on screen, front to back; none when the list cannot be read.
    virtual std::optional<QList<ScreenWindow>> windowsOnScreen() = 0;
    // Brings the application's front window forward and gives it the focus;
    // false when it has none or the desktop refused.
    virtual bool activate(qint64 pid) = 0;
    // While true, windowsChanged() is announced; off by default, as it costs
    // an event for every window the desktop moves.
    virtual void watchWindows(bool watch) { watching_ = watch; }
    bool isWatchingWindows() const { return watching_; }

signals:
    // Another application came to the front (never Tessilor itself).
    void appActivated(const ActivatedApp& app);
    // Windows were mapped, unmapped, moved, resized or restacked, or changed
    // how they show (opacity, state, type, frame): what windowsOnScreen() and
    // runningApps() give may have changed. Announced as the window system
    // reports it, so holes follow a moving window at once and need no polling.
    void windowsChanged();

private:
    bool watching_ = false;
};
