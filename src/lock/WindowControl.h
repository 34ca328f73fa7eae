#pragma once

#include "platform/AppWindows.h"
#include "platform/Clock.h"

#include <QList>
#include <QPair>
#include <QSet>

#include <functional>
#include <list>

// Keeps other applications out of sight during a work block: takes them out
// of full screen (waiting up to 16 × 0.25 s for the window manager), hides
// them, minimises their windows when hiding fails, and restores the windows
// it minimised itself. One per process, main thread only. Does nothing (or
// reports failure) without the capability to control windows.
class WindowControl {
public:
    static constexpr int exitPollLimit = 16;
    static constexpr Clock::Duration exitPollInterval{250};

    WindowControl(AppWindows& windows, Clock& clock);
    WindowControl(const WindowControl&) = delete;
    WindowControl& operator=(const WindowControl&) = delete;

    // Takes the process's full-screen windows out of full screen and runs
    // `completion` once they have left it or the wait ran out; at once when
    // there is nothing to wait for or an exit for the process is under way.
    void exitFullScreen(qint64 pid, std::function<void()> completion);
    // True when the window manager accepted hiding the application.
    bool hide(qint64 pid);
    void unhide(qint64 pid);
    // Minimises every window of the application not already minimised by us.
    void minimizeAll(qint64 pid);
    void minimize(AppWindows::WindowId window, qint64 pid);
    // Un-minimises every window we minimised, in order, and forgets them.
    void restoreMinimized();

    const QSet<qint64>& exiting() const { return exiting_; }
    const QList<QPair<qint64, AppWindows::WindowId>>& minimizedByUs() const {
        return minimizedByUs_;
    }

private:
    void waitForExit(QList<AppWindows::WindowId> windows, qint64 pid, int attempt,
                     std::function<void()> completion);

    AppWindows& windows_;
    Clock& clock_;
    QSet<qint64> exiting_;
    QList<QPair<qint64, AppWindows::WindowId>> minimizedByUs_;
    std::list<TimerHandle> waits_; // pending exit polls; dropped with this object
};
