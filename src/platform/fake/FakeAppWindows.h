#pragma once

#include "platform/AppWindows.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <optional>

// Scripted processes and windows. A window asked to leave full screen keeps
// reporting full screen for `readsBeforeLeaving` more reads (never when
// negative), as a window manager that takes its time; a test may also flip
// `fullScreen` by hand.
class FakeAppWindows final : public AppWindows {
public:
    struct Window {
        std::optional<bool> fullScreen = false; // none: the read fails
        std::optional<bool> minimized = false;  // none: the read fails
        int readsBeforeLeaving = 0;
        bool leaveRequested = false;
    };

    // A process with these windows (replacing any it had); its window list reads.
    void addProcess(qint64 pid, const QList<WindowId>& windowIds = {}) {
        processes_[pid] = windowIds;
    }
    // A process whose window list cannot be read.
    void addUnreadableProcess(qint64 pid) { processes_[pid] = std::nullopt; }
    // Adds a window to the process (made readable if needed) and returns it for scripting.
    Window& addWindow(qint64 pid, WindowId id) { return addWindow(pid, id, Window()); }
    Window& addWindow(qint64 pid, WindowId id, const Window& state) {
        auto& list = processes_[pid];
        if (!list)
            list = QList<WindowId>();
        list->append(id);
        windows_[id] = state;
        return windows_[id];
    }
    Window& window(WindowId id) { return windows_[id]; }
    bool isHidden(qint64 pid) const { return hidden_.value(pid, false); }

    bool canControl() const override { return trusted; }

    std::optional<QList<WindowId>> windows(qint64 pid) override {
        ++windowListReads;
        return processes_.value(pid, std::nullopt);
    }

    std::optional<bool> isFullScreen(WindowId id) override {
        ++fullScreenReads;
        const auto found = windows_.find(id);
        if (found == windows_.end())
            return std::nullopt;
        Window& w = *found;
        if (w.leaveRequested && w.fullScreen == true) {
            if (w.readsBeforeLeaving == 0) {
                w.fullScreen = false;
                w.leaveRequested = false;
            } else if (w.readsBeforeLeaving > 0) {
                --w.readsBeforeLeaving;
            }
        }
        return w.fullScreen;
    }

    std::optional<bool> isMinimized(WindowId id) override {
        ++minimizedReads;
        const auto found = windows_.find(id);
        return found == windows_.end() ? std::nullopt : found->minimized;
    }

    Status setFullScreen(WindowId id, bool fullScreen) override {
        fullScreenRequests << qMakePair(id, fullScreen);
        const auto found = windows_.find(id);
        if (found == windows_.end())
            return 1;
        if (fullScreen)
            found->fullScreen = true;
        found->leaveRequested = !fullScreen;
        return 0;
    }

    Status setMinimized(WindowId id, bool minimized) override {
        minimizeRequests << qMakePair(id, minimized);
        if (minimizeStatus != 0)
            return minimizeStatus;
        const auto found = windows_.find(id);
        if (found == windows_.end())
            return 1;
        found->minimized = minimized;
        return 0;
    }

    Status setHidden(qint64 pid, bool hidden) override {
        hideRequests << qMakePair(pid, hidden);
        if (hideStatus != 0)
            return hideStatus;
        hidden_[pid] = hidden;
        return 0;
    }

    bool trusted = true;
    Status hideStatus = 0;     // returned by every setHidden when not 0
    Status minimizeStatus = 0; // returned by every setMinimized when not 0

    int windowListReads = 0;
    int fullScreenReads = 0;
    int minimizedReads = 0;
    QList<QPair<WindowId, bool>> fullScreenRequests;
    QList<QPair<WindowId, bool>> minimizeRequests;
    QList<QPair<qint64, bool>> hideRequests;

private:
    QHash<qint64, std::optional<QList<WindowId>>> processes_;
    QHash<WindowId, Window> windows_;
    QHash<qint64, bool> hidden_;
};
