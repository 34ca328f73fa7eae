#pragma once

#include "platform/Clock.h"
#include "session/SessionPresenting.h"

#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AccessibilitySwitch;
class AppIdentity;
class AppRegistry;
class CoverWindows;
struct ScreenWindow;
class QQmlEngine;
class QQuickWindow;

// The cover over a browser window whose tab the work block does not allow:
// where it stands (directly over the window the tab was read in, following
// its frame as the desktop reports it, full screen too, and out of sight
// while that window is), what it says, the bare pixel it leaves with its
// pointer stop, and its offer to turn the desktop's accessibility on. It goes
// only when the session presenter lifts it: the engine's verdict of no cover,
// a rest block, or the session's end. Main thread only.
class SiteCoverWindow final : public QObject {
    Q_OBJECT

public:
    struct Collaborators {
        Clock& clock;
        CoverWindows& covers;
        AppRegistry& apps;
        AppIdentity& identity;
        // The desktop's accessibility switch; none: the cover never offers it.
        AccessibilitySwitch* tabs = nullptr;
        // The engine its views are made with.
        std::function<QQmlEngine&()> qml;
        // The timer panel standing over the cover, or none.
        std::function<QQuickWindow*()> panel;
        // Takes a window down that a click in its own view may have asked for.
        std::function<void(std::unique_ptr<QQuickWindow>)> retire;
    };

    explicit SiteCoverWindow(Collaborators collaborators, QObject* parent = nullptr);
    ~SiteCoverWindow() override;

    // Covers the browser window `cover` names (its front one when it names
    // none). Over the same window and frame the cover stays and only its
    // words change; a window not found leaves the cover as it is. The panel
    // is kept over that window too while the cover stands.
    void cover(const SiteCover& cover);
    void lift();
    // Lays the words and the bare pixel clear of the panel where it stands
    // now, on the part of the cover on screen and clear of the windows above it.
    void fitAroundPanel();
    // Back on top of its level, under a panel raised after it.
    void raise();

    QQuickWindow* window() const { return window_.get(); }
    // What the cover standing covers: the window, the block and the frame.
    const std::optional<QString>& key() const { return key_; }

private:
    // The application's front window wider than 200 and taller than 150,
    // or that window (`id`) when it qualifies.
    std::optional<ScreenWindow> frontWindow(const QString& appId, quint64 id) const;
    // Puts the cover where its window is now; `words` also writes what it says.
    void place(const SiteCover& cover, bool words);
    void followWindows();
    bool offersTurnOn() const;
    void followTabsSwitch();
    Q_SLOT void turnOnTabReading();

    Clock& clock_;
    CoverWindows& covers_;
    AppRegistry& apps_;
    AppIdentity& identity_;
    AccessibilitySwitch* tabs_;
    std::function<QQmlEngine&()> qml_;
    std::function<QQuickWindow*()> panel_;
    std::function<void(std::unique_ptr<QQuickWindow>)> retire_;

    std::unique_ptr<QQuickWindow> window_;
    std::optional<QString> key_;
    std::optional<SiteCover> standing_; // what the cover on screen says
    quint64 over_ = 0;                   // the window it is kept over
    bool hasReason_ = false;
    TimerHandle pendingFollow_;
};
