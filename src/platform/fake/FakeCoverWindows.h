/*
 * Keeps, for each window pointer, the state last asked for, along with a log of calls that tests
 * can compare by name and order. Requests that can fail log themselves first and then check
 * `refuses`, so a refused call shows in `calls` but leaves the window's state as it was.
 * setCutOut() and setCompositor() play the window system's part: they store a new state and then
 * notify.
 */
#pragma once

#include "platform/CoverWindows.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

class QWindow;

// Records what is asked of each window and never touches it. `refuses`
// makes every input and raise request fail, as a window system that said no.
class FakeCoverWindows final : public CoverWindows {
public:
    struct Window {
        Level level = Level::Normal;
        std::optional<QRect> covers; // the screen it was made to cover
        QList<QRectF> holes;
        bool clickThrough = false;
        QRegion outline;
        QRegion pointerStop;
        int raises = 0;
        QImage background;
        quint64 over = 0;
        QRegion cutOut;
    };

    // This and setLevel() return nothing, so they take effect even while `refuses` is set.
    // Covering a window again keeps its holes, outline and other state.
    void makeCovering(QWindow* window, const QRect& screenGeometry, Level level) override {
        Window& w = windows[window];
        w.level = level;
        w.covers = screenGeometry;
        calls << QStringLiteral("makeCovering");
    }
    void setLevel(QWindow* window, Level level) override {
        windows[window].level = level;
        calls << QStringLiteral("setLevel");
    }
    bool setInputHoles(QWindow* window, const QList<QRectF>& holes) override {
        calls << QStringLiteral("setInputHoles");
        if (refuses)
            return false;
        Window& w = windows[window];
        w.holes = holes;
        // Holes and click-through replace each other: setting holes ends click-through, and
        // setClickThrough() clears the holes even when it is passed false.
        w.clickThrough = false;
        return true;
    }
    bool setClickThrough(QWindow* window, bool clickThrough) override {
        calls << QStringLiteral("setClickThrough");
        if (refuses)
            return false;
        Window& w = windows[window];
        w.holes.clear();
        w.clickThrough = clickThrough;
        return true;
    }
    bool setOutline(QWindow* window, const QRegion& outline) override {
        calls << QStringLiteral("setOutline");
        if (refuses)
            return false;
        windows[window].outline = outline;
        return true;
    }
    bool setPointerStop(QWindow* window, const QRegion& places) override {
        calls << QStringLiteral("setPointerStop");
        if (refuses)
            return false;
        windows[window].pointerStop = places;
        return true;
    }
    bool keepOver(QWindow* window, quint64 other) override {
        calls << QStringLiteral("keepOver");
        if (refuses)
            return false;
        windows[window].over = other;
        return true;
    }
    bool setBackground(QWindow* window, const QImage& picture) override {
        calls << QStringLiteral("setBackground");
        if (refuses)
            return false;
        windows[window].background = picture;
        return true;
    }
    bool raise(QWindow* window) override {
        calls << QStringLiteral("raise");
        if (refuses)
            return false;
        ++windows[window].raises;
        // `raises` counts for one window, while this list keeps the order across windows; a window
        // raised twice is in it twice.
        raised << window;
        return true;
    }
    bool giveFocus(QWindow* window) override {
        calls << QStringLiteral("giveFocus");
        if (refuses)
            return false;
        focused << window;
        return true;
    }
    QRegion cutOut(const QWindow* window) const override {
        // The hash is keyed by non-const pointers, hence the cast; the window itself is not
        // touched. value() gives an empty region for an unknown window without adding an entry,
        // which operator[] would do.
        return windows.value(const_cast<QWindow*>(window)).cutOut;
    }
    bool hasCompositor() const override { return compositor; }

    // Other windows come to stand above what `window` serves, or go.
    void setCutOut(QWindow* window, const QRegion& cut) {
        Window& w = windows[window];
        if (w.cutOut == cut)
            return;
        // Stored before the notification, so that a listener calling cutOut() gets the new region.
        // Setting an equal region notifies nobody.
        w.cutOut = cut;
        cutOutChanged(window);
    }

    // A compositing manager starts or stops.
    void setCompositor(bool present) {
        if (present == compositor)
            return;
        compositor = present;
        compositorChanged(present);
    }

    bool compositor = true;
    bool refuses = false;
    // Entries are made at the first request that takes effect and stay after the window is
    // destroyed, so a new window at the same address would find the old state.
    QHash<QWindow*, Window> windows;
    QList<QWindow*> raised;  // every successful raise, in order
    QList<QWindow*> focused; // every window given the focus, in order
    QStringList calls;      // the name of every call, in order
};
