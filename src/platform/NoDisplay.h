/*
 * Gives each platform interface a fixed answer, so the callers run the same code with or without a
 * backend. The classes keep no state: start() fails, isRunning() stays false, stop() has nothing
 * to undo, and no order of calls matters. Where a return type is optional, nullopt says "not
 * known", which differs from an empty or false answer. Only the cover windows act on their
 * arguments, passing level and geometry on to the QWindow.
 */
#pragma once

#include "platform/AppRegistry.h"
#include "platform/AppWindows.h"
#include "platform/CoverWindows.h"
#include "platform/EscKeyWatch.h"
#include "platform/KeyboardCapture.h"
#include "platform/PresentationControl.h"
#include "platform/ShortcutSwallowing.h"
#include "platform/SystemProbing.h"

#include <QWindow>

// What stands in for the X11 backends when there is no X11 display (a
// Wayland session, or none at all): nothing can be locked, so every answer is
// the harmless one and the capability reports why.
class NoDisplayProbes final : public SystemProbing {
public:
    SystemSnapshot snapshot(const QDateTime& now) override {
        SystemSnapshot snapshot;
        // About 31 years, so that a test for recent typing with any ordinary threshold comes out
        // as "none".
        snapshot.secondsSinceKeyboardInput = 1e9;
        snapshot.accessibilityTrusted = false;
        // The caller's time is passed through; no clock is read here, so the snapshot agrees with
        // whatever else the caller dates by it.
        snapshot.now = now;
        return snapshot;
    }
    bool isCallAppVisible(const QStringList&) override { return false; }
    std::optional<QString> frontmostAppId() override { return std::nullopt; }
    std::optional<quint64> frontWindow() override { return std::nullopt; }
};

class NoKeyboardCapture final : public KeyboardCapture {
public:
    bool start() override { return false; }
    void stop() override {}
    bool isRunning() const override { return false; }
    void setKeyWindow(QWindow*) override {}
};

class NoShortcutSwallowing final : public ShortcutSwallowing {
public:
    bool start() override { return false; }
    void stop() override {}
    bool isRunning() const override { return false; }
    QStringList notSwallowed() const override { return {}; }
};

class NoEscKeyWatch final : public EscKeyWatch {
public:
    bool start() override { return false; }
    void stop() override {}
};

class NoAppRegistry final : public AppRegistry {
public:
    QList<RunningApp> runningApps() override { return {}; }
    // Unlike runningApps(), whose plain list can only be empty, this can tell "cannot be listed"
    // from "no window is on screen".
    std::optional<QList<ScreenWindow>> windowsOnScreen() override { return std::nullopt; }
    bool activate(qint64) override { return false; }
};

class NoPresentationControl final : public PresentationControl {
public:
    void activate() override {}
    void apply(PresentationMask) override {}
};

class NoAppWindows final : public AppWindows {
public:
    bool canControl() const override { return false; }
    // The queries give nullopt, not false or an empty list: false would claim that the window is
    // known not to be full screen or minimized.
    std::optional<QList<WindowId>> windows(qint64) override { return std::nullopt; }
    std::optional<bool> isFullScreen(WindowId) override { return std::nullopt; }
    std::optional<bool> isMinimized(WindowId) override { return std::nullopt; }
    Status setFullScreen(WindowId, bool) override { return -1; }
    Status setMinimized(WindowId, bool) override { return -1; }
    Status setHidden(qint64, bool) override { return -1; }
};

// Only what Qt can say for itself: frameless, on top and in place. Input
// holes, raising over other clients and translucency cannot be asked for, so
// a cover stays opaque.
class NoCoverWindows final : public CoverWindows {
public:
    // Shares applyQtLevel() with setLevel(), which passes false as the last argument and leaves
    // the geometry alone. The window must not be null, as it is dereferenced here.
    void makeCovering(QWindow* window, const QRect& screenGeometry, Level level) override {
        applyQtLevel(window, level, true);
        window->setGeometry(screenGeometry);
    }
    void setLevel(QWindow* window, Level level) override { applyQtLevel(window, level, false); }
    // From here down to keepOver() the arguments are ignored and nothing is remembered; false
    // tells the caller that the request had no effect.
    bool setInputHoles(QWindow*, const QList<QRectF>&) override { return false; }
    bool setClickThrough(QWindow*, bool) override { return false; }
    bool setOutline(QWindow*, const QRegion&) override { return false; }
    bool setPointerStop(QWindow*, const QRegion&) override { return false; }
    bool setBackground(QWindow*, const QImage&) override { return false; }
    bool raise(QWindow*) override { return false; }
    bool giveFocus(QWindow*) override { return false; }
    bool keepOver(QWindow*, quint64) override { return false; }
    // Empty whatever was asked before, in keeping with setInputHoles(), which takes no holes.
    QRegion cutOut(const QWindow*) const override { return {}; }
    bool hasCompositor() const override { return false; }
};
