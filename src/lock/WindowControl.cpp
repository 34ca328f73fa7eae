/*
 * Moves other applications' windows out of the way through AppWindows and later brings back the
 * ones it minimised. Leaving full screen takes time: exitFullScreen sends the requests, then
 * waitForExit re-arms itself on the clock until the windows have followed or the polls run out,
 * with exiting_ holding the process id meanwhile. hide reports its outcome at once, so a caller
 * can fall back to minimizeAll. minimizedByUs_ carries the windows from minimize to
 * restoreMinimized.
 */
#include "lock/WindowControl.h"

#include <QDebug>

#include <algorithm>
#include <utility>

WindowControl::WindowControl(AppWindows& windows, Clock& clock)
    : windows_(windows), clock_(clock) {}

void WindowControl::exitFullScreen(qint64 pid, std::function<void()> completion) {
    const auto finish = [&completion] {
        if (completion)
            completion();
    };
    // While one exit is pending, a second call for the same pid sends no new requests and runs its
    // own completion right away, before the first exit has finished.
    if (!windows_.canControl() || exiting_.contains(pid))
        return finish();
    const auto all = windows_.windows(pid);
    if (!all)
        return finish();
    QList<AppWindows::WindowId> fullScreen;
    for (const AppWindows::WindowId window : *all) {
        // A value that cannot be read counts as not full screen.
        if (windows_.isFullScreen(window).value_or(false))
            fullScreen.append(window);
    }
    if (fullScreen.isEmpty())
        return finish();
    // Marked before waitForExit runs, because that call can finish on its first check and take the
    // pid out again.
    exiting_.insert(pid);
    for (const AppWindows::WindowId window : std::as_const(fullScreen))
        windows_.setFullScreen(window, false);
    waitForExit(std::move(fullScreen), pid, 0, std::move(completion));
}

// Checks first and waits afterwards: attempt 0 runs inside exitFullScreen, and attempts 1 to 16
// follow 250 ms apart, so the wait lasts about 4 s at most. The pid leaves exiting_ before the
// completion, which may therefore start a new exit for it.
void WindowControl::waitForExit(QList<AppWindows::WindowId> windows, qint64 pid, int attempt,
                                std::function<void()> completion) {
    const auto stillFullScreen =
        std::count_if(windows.cbegin(), windows.cend(), [this](AppWindows::WindowId window) {
            return windows_.isFullScreen(window).value_or(false);
        });
    // Drops the handles of polls that are over, so the list does not grow with each attempt.
    waits_.remove_if([](const TimerHandle& wait) { return !wait.isActive(); });
    if (stillFullScreen > 0 && attempt < exitPollLimit) {
        waits_.push_back(
            clock_.after(exitPollInterval, [this, windows = std::move(windows), pid, attempt,
                                            completion = std::move(completion)] {
                waitForExit(windows, pid, attempt + 1, completion);
            }));
        return;
    }
    // The window manager had its time: go on whether or not the windows followed.
    exiting_.remove(pid);
    // Last: the completion may destroy this object.
    if (completion)
        completion();
}

bool WindowControl::hide(qint64 pid) {
    if (!windows_.canControl())
        return false;
    // A status of 0 means success; anything else is logged and returned as false.
    const AppWindows::Status status = windows_.setHidden(pid, true);
    if (status != 0) {
        qWarning().noquote()
            << QStringLiteral("WindowControl: AX hide failed for pid %1: %2").arg(pid).arg(status);
        return false;
    }
    return true;
}

void WindowControl::unhide(qint64 pid) {
    if (windows_.canControl())
        windows_.setHidden(pid, false);
}

void WindowControl::minimizeAll(qint64 pid) {
    if (!windows_.canControl())
        return;
    const auto all = windows_.windows(pid);
    if (!all)
        return;
    for (const AppWindows::WindowId window : *all) {
        const bool ours =
            std::any_of(minimizedByUs_.cbegin(), minimizedByUs_.cend(),
                        [window](const auto& entry) { return entry.second == window; });
        if (!ours)
            minimize(window, pid);
    }
}

void WindowControl::minimize(AppWindows::WindowId window, qint64 pid) {
    if (!windows_.canControl())
        return;
    // A window the user minimised is not ours to restore.
    if (windows_.isMinimized(window).value_or(false))
        return;
    // Remembered only after this succeeds, so restoreMinimized leaves alone any window that
    // refused.
    const AppWindows::Status status = windows_.setMinimized(window, true);
    if (status != 0) {
        qWarning().noquote() << QStringLiteral(
                                    "WindowControl: could not minimize a window of pid %1: %2")
                                    .arg(pid)
                                    .arg(status);
        return;
    }
    minimizedByUs_.append(qMakePair(pid, window));
}

void WindowControl::restoreMinimized() {
    // Without the capability the windows stay remembered, for a later restore that can act.
    if (!windows_.canControl())
        return;
    for (const auto& entry : std::as_const(minimizedByUs_))
        windows_.setMinimized(entry.second, false);
    minimizedByUs_.clear();
}
