#pragma once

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
class QQmlEngine;
class QQuickWindow;

// The cover over a browser window whose tab the work block does not allow:
// where it stands (over the window the tab was read in), what it says, the
// bare pixel it leaves with its pointer stop, and its offer to turn the
// desktop's accessibility on. It goes only when the session presenter lifts
// it: the engine's verdict of no cover, a rest block, or the session's end.
// Main thread only.
class SiteCoverWindow final : public QObject {
    Q_OBJECT

public:
    struct Collaborators {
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
    // words change; a window not found leaves the cover as it is.
    void cover(const SiteCover& cover);
    void lift();
    // Lays the words and the bare pixel clear of the panel where it stands now.
    void fitAroundPanel();
    // Back on top of its level, under a panel raised after it.
    void raise();

    QQuickWindow* window() const { return window_.get(); }
    // What the cover standing covers: the window, the block and the frame.
    const std::optional<QString>& key() const { return key_; }

private:
    // The application's front window wider than 200 and taller than 150,
    // or that window (`id`) when it qualifies.
    std::optional<QRectF> frontWindowFrame(const QString& appId, quint64 id) const;
    bool offersTurnOn() const;
    void followTabsSwitch();
    Q_SLOT void turnOnTabReading();

    CoverWindows& covers_;
    AppRegistry& apps_;
    AppIdentity& identity_;
    AccessibilitySwitch* tabs_;
    std::function<QQmlEngine&()> qml_;
    std::function<QQuickWindow*()> panel_;
    std::function<void(std::unique_ptr<QQuickWindow>)> retire_;

    std::unique_ptr<QQuickWindow> window_;
    std::optional<QString> key_;
    bool hasReason_ = false;
};
