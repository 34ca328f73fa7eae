#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QRegion>

#include <functional>
#include <utility>

class QWindow;

// How Tessilor's own windows sit on the desktop: the lock's windows cover
// every screen above everything else, a session's dims lie over other
// applications but under Tessilor's timer panel and dialogs, and a dim lets
// the pointer through holes to the allowed windows beneath it.
//
// Windows are Qt's; this gives them the stacking and input behaviour that Qt
// cannot express. Windows are never owned, and one that is destroyed is
// simply forgotten.
class CoverWindows {
public:
    // Stacking levels, lowest first.
    enum class Level {
        // An ordinary window.
        Normal,
        // The front of the ordinary windows (raised there), under every
        // Floating window and under the desktop's panels and docks, where the
        // tray lives; the window manager never gives it the focus. The session
        // dims: nothing they do, a click or the focus, brings them over the
        // timer panel or the tray.
        Dimming,
        // Above other applications' windows; panels and docks stay where the
        // desktop keeps them. A window of this level that takes no focus (Qt's
        // WindowDoesNotAcceptFocus) is never given it by the window manager,
        // not even when the window in front goes. Metacity gives no focus to
        // a new window that one of these overlaps. The rest day's grace card;
        // within the level the last raised is in front.
        Floating,
        // Out of the window manager's reach, placed and stacked by Tessilor
        // itself, so every desktop shows it alike: above every managed window
        // (full screen ones and other applications' kept-above ones included)
        // but Tessilor's own window the user is working in, in the order of
        // the last raise; under the windows the window manager does not
        // manage either (menus, notifications, Popup and Shielding). One kept
        // over another client's window (keepOver) stands directly on that
        // window instead. Never given the focus but by giveFocus. The timer
        // panel, the site cover, the session dialogs and their backdrops.
        Overlay,
        // Above every Floating window, panels and docks included: the tray's
        // dropdown, which must stay reachable over a running session. It
        // takes the focus only when asked for it.
        Popup,
        // Above everything, panels and docks included, out of the window
        // manager's reach: the lock's windows and the prompt over them. Later
        // raises go above earlier ones.
        Shielding,
    };

    CoverWindows() = default;
    CoverWindows(const CoverWindows&) = delete;
    CoverWindows& operator=(const CoverWindows&) = delete;
    virtual ~CoverWindows() = default;

    // Makes `window` cover `screenGeometry` (Qt's coordinates) at `level`:
    // frameless, on every desktop, out of the taskbar and pager. Meant for a
    // window not shown yet; a shown window moving between Popup or Shielding
    // and a lower level is hidden and shown again.
    virtual void makeCovering(QWindow* window, const QRect& screenGeometry,
                              Level level = Level::Shielding) = 0;
    // Puts any of Tessilor's windows at `level`, with the same rule for shown windows.
    virtual void setLevel(QWindow* window, Level level) = 0;

    // The pointer passes through `holes` (window coordinates, Qt's pixels;
    // they may reach past the window's edges) to whatever lies beneath; the
    // window takes it everywhere else. An empty list: the window takes it
    // everywhere. Each call replaces the last one's holes, and so does
    // setClickThrough. Without a compositor the holes are also left undrawn,
    // so the windows beneath them show. False when the window system refused.
    virtual bool setInputHoles(QWindow* window, const QList<QRectF>& holes) = 0;
    // True: the pointer passes through the whole window; false: the window
    // takes it everywhere again.
    virtual bool setClickThrough(QWindow* window, bool clickThrough) = 0;

    // Without a compositor the window shows only `outline` (window
    // coordinates, Qt's pixels) and takes the pointer only there, so the
    // windows beneath show around a card where its clear pixels would show
    // black. With a compositor, or an empty outline, the whole window shows.
    // Each call replaces the last; the outline is kept when a compositor
    // starts or stops and when the native window is made anew. False when the
    // window system refused or cannot shape windows.
    virtual bool setOutline(QWindow* window, const QRegion& outline) = 0;

    // Over `places` (window coordinates, Qt's pixels) the pointer reaches no
    // window at all, while what shows there still shows: a place the outline
    // leaves bare then shows the window beneath without passing it a click.
    // Kept over the window while it is shown and raised with it; each call
    // replaces the last, an empty region ends it. False when the window
    // system refused.
    virtual bool setPointerStop(QWindow* window, const QRegion& places) = 0;

    // What the window shows wherever it has drawn nothing yet, from the moment
    // it maps: `picture` (the window's size, in device pixels), so a window
    // whose first frame takes a while opens on a picture of its content rather
    // than on whatever lay beneath it; a null picture lets the picture go, and
    // such places show what lies beneath again. For a window about to be
    // shown; the picture stays with its native window. False when the window
    // system refused or cannot show it.
    virtual bool setBackground(QWindow* window, const QImage& picture) = 0;

    // Puts the window on top of its level again. False when it has no native
    // window yet or the window system refused.
    virtual bool raise(QWindow* window) = 0;

    // Gives the window the keyboard focus as the user's own click would,
    // whichever application the user worked in last: a window out of the
    // window manager's reach at once, a managed one through the window
    // manager once it manages the window. False when the window system refused.
    virtual bool giveFocus(QWindow* window) = 0;
    // Keeps an Overlay window directly over another client's window (`other`,
    // as the window system names it) wherever that one is stacked, full screen
    // in front of everything included, and out of sight while the other one
    // is (minimised, on another desktop, gone). 0: back among the other
    // Overlay windows, in sight. Kept across hiding and showing. False when
    // the window system refused.
    virtual bool keepOver(QWindow* window, quint64 other) = 0;
    // What is cut out of a shown Overlay window for the other clients'
    // windows that stand above what it serves (window coordinates, Qt's
    // pixels): they show, and take the pointer, there. Empty for any other window.
    virtual QRegion cutOut(const QWindow* window) const = 0;
    // Called with the window whenever what is cut out of it changes (one
    // listener: a later call replaces it).
    void onCutOutChanged(std::function<void(QWindow*)> callback) {
        cutOutChanged_ = std::move(callback);
    }

    // Whether translucent windows show what lies beneath them (a compositing
    // manager runs). Without one a cover should be drawn opaque.
    virtual bool hasCompositor() const = 0;
    // Called with the new answer whenever a compositing manager starts or stops.
    void onCompositorChanged(std::function<void(bool)> callback) {
        compositorChanged_ = std::move(callback);
    }

protected:
    // Qt's part of a level: its window flags (frameless too for a cover),
    // every other flag kept. Bypassing the window manager takes effect only
    // when a window is mapped, so a shown window where that changes is hidden
    // and shown again.
    static void applyQtLevel(QWindow* window, Level level, bool covering);

    void compositorChanged(bool present) {
        if (compositorChanged_)
            compositorChanged_(present);
    }
    void cutOutChanged(QWindow* window) {
        if (cutOutChanged_)
            cutOutChanged_(window);
    }

private:
    std::function<void(bool)> compositorChanged_;
    std::function<void(QWindow*)> cutOutChanged_;
};
