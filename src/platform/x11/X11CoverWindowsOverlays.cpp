/*
 * Works out where the overlay windows belong in the X11 stacking order and puts them there. A pass
 * runs through keepOverlaysInPlace(): it collects the overlays on show, reads the desktop's stack,
 * describes what each overlay wants as a layout, and lets OverlayStacking::plan() turn stack and
 * layout into moves, hides and shows. Before the plan is sent, the overlays' holes for the windows
 * above them are brought up to date. The passes share entries_, which holds each overlay's target,
 * pointer stop and last hole, and keptTogether_, which holds what was learnt about the window
 * manager. metByUser() asks for a new pass when use passes between overlays and other windows.
 */
#include "platform/x11/X11CoverWindows.h"

#include "platform/OverlayStacking.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11DesktopState.h"
#include "platform/x11/X11WindowList.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QWindow>

#include <algorithm>

namespace {

// The root's area in device pixels, as Qt follows it.
QRect rootArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    // Only the size is scaled: 1920x1080 at a ratio of 2 gives 3840x2160, with the corner taken as
    // it is.
    const QRect virtualArea = screen->virtualGeometry();
    return {virtualArea.topLeft(), virtualArea.size() * screen->devicePixelRatio()};
}

} // namespace

// Notes which side the user touched last, an overlay or another window; layoutOf() reads this to
// decide whether there is a window in use at all. Child windows do not stack among the top levels,
// so they are passed over.
void X11CoverWindows::metByUser(QWindow* window) {
    if (window->parent() != nullptr)
        return;
    const bool overlay = overlays_.contains(window);
    // The lock, the tray's dropdown and the like stand above both anyway;
    // a window that takes no focus (the dims) is never in use.
    if (!overlay && (window->flags().testFlag(Qt::BypassWindowManagerHint) ||
                     window->flags().testFlag(Qt::WindowDoesNotAcceptFocus)))
        return;
    // Left alone when an overlay is met, so the last ordinary window is still known once the user
    // leaves the overlays.
    if (!overlay)
        windowMet_ = window;
    if (overlaysMetLast_ == overlay)
        return;
    overlaysMetLast_ = overlay;
    if (!overlays_.isEmpty())
        checkStackingSoon();
}

// Keyed by native id, the form in which plans name windows. isVisible() is Qt's own flag, which
// the raw unmap in apply() does not clear: an overlay put out of sight still counts here, so a
// later plan can show it again.
QHash<xcb_window_t, QWindow*> X11CoverWindows::shownOverlays() const {
    QHash<xcb_window_t, QWindow*> shown;
    for (QWindow* window : overlays_) {
        const xcb_window_t id = nativeId(window);
        if (window->isVisible() && id != XCB_WINDOW_NONE)
            shown.insert(id, window);
    }
    return shown;
}

// Takes one picture of the desktop for the whole pass: the stack from bottom to top, each client's
// frame and the area it visibly covers. Without the stack there is nothing to plan on, so a failed
// reading gives nullopt and the caller leaves the overlays as they are.
std::optional<X11CoverWindows::Desktop>
X11CoverWindows::readDesktop(const QHash<xcb_window_t, QWindow*>& shown) {
    const auto topLevels = desktop_.topLevels();
    if (!topLevels)
        return std::nullopt;
    Desktop desktop;
    // The window manager's windows as the user sees them, and which are the
    // desktop's panels: only the window in use stands under those.
    const QList<X11Window> clients = desktop_.clientWindows();
    QList<xcb_window_t> ids;
    for (const X11Window& client : clients)
        ids.append(client.id);
    // Asked for all clients in one call, so the climbs to their frames share round trips.
    desktop.frameOf = desktop_.topLevelsOf(ids);
    QSet<xcb_window_t> panels;
    for (const X11Window& client : clients) {
        // The stack lists frames, not the clients inside them, so both facts below are filed under
        // the frame; a client with no known frame has no place to file them.
        const auto frame = desktop.frameOf.constFind(client.id);
        if (frame == desktop.frameOf.cend())
            continue;
        // As the user sees it: title bar included, and no more (a frame's
        // invisible edges would show what the overlays hide).
        if (client.viewable && !client.iconified)
            desktop.visible.insert(*frame, client.frame);
        if (client.layer == X11WindowList::dock)
            panels.insert(*frame);
    }
    QSet<xcb_window_t> stoppers;
    for (QWindow* window : std::as_const(overlays_)) {
        if (const xcb_window_t stopper = entries_.value(window).stopper; stopper != XCB_WINDOW_NONE)
            stoppers.insert(stopper);
    }
    // An empty area means the screen is not known; the test below then calls no window off screen.
    // With a root of 1920x1080, a 10x10 helper at -100,-100 is off screen, while one at -5,-5
    // still shows.
    const QRect root = rootArea();
    for (const X11DesktopState::TopLevel& child : *topLevels) {
        // The pointer stops follow their windows.
        if (stoppers.contains(child.id))
            continue;
        const bool managed = !child.overrideRedirect && child.inputOutput;
        // Where the unmanaged windows that show are: a window manager keeps
        // helper windows of its own off the screen.
        const bool offScreen = child.viewable && !managed && !shown.contains(child.id) &&
                               !root.isEmpty() && !child.geometry.intersects(root);
        // Appended in the order topLevels() gave, which the plan takes as the stacking order.
        desktop.stacking.append(
            {child.id, child.viewable, managed, offScreen, panels.contains(child.id)});
    }
    return desktop;
}

// Sorts the shown overlays into free ones, with no window to stand over, and kept ones, tied to a
// window's frame. It goes over them twice: first to gather the windows whose frames readDesktop()
// did not find, then, with those asked for in one call, to fill the layout.
OverlayStacking::Layout X11CoverWindows::layoutOf(const QHash<xcb_window_t, QWindow*>& shown,
                                                  const Desktop& desktop) {
    OverlayStacking::Layout layout;
    QList<xcb_window_t> served;
    for (QWindow* window : std::as_const(overlays_)) {
        const xcb_window_t over = entries_.value(window).over;
        if (over != XCB_WINDOW_NONE && shown.contains(nativeId(window)) &&
            !desktop.frameOf.contains(over))
            served.append(over);
    }
    // Tessilor's window in use: the one with the keys, else the one last
    // shown or pressed (opened from the tray, the window manager may not
    // give it the keys at once).
    const auto managedAndShown = [](const QWindow* window) {
        // The handle is checked because winId() would otherwise create a native window as a side
        // effect.
        return window != nullptr && window->isVisible() && window->handle() != nullptr &&
               !window->flags().testFlag(Qt::BypassWindowManagerHint);
    };
    const QWindow* inUse = QGuiApplication::focusWindow();
    if (!managedAndShown(inUse))
        inUse = windowMet_.data();
    // While an overlay was met last, no window counts as in use, even if one still has the keys.
    const bool withInUse = !overlaysMetLast_ && managedAndShown(inUse);
    if (withInUse && !desktop.frameOf.contains(xcb_window_t(inUse->winId())))
        served.append(xcb_window_t(inUse->winId()));
    const QHash<xcb_window_t, xcb_window_t> otherFrames =
        served.isEmpty() ? QHash<xcb_window_t, xcb_window_t>() : desktop_.topLevelsOf(served);
    const auto frameOf = [&](xcb_window_t window) {
        return desktop.frameOf.value(window, otherFrames.value(window, XCB_WINDOW_NONE));
    };

    for (QWindow* window : std::as_const(overlays_)) {
        const xcb_window_t id = nativeId(window);
        if (!shown.contains(id))
            continue;
        const xcb_window_t over = entries_.value(window).over;
        if (over == XCB_WINDOW_NONE) {
            layout.free.append(id);
        } else {
            // A frame that is gone leaves the overlay out of sight.
            const xcb_window_t frame = frameOf(over);
            layout.kept.append({id, frame != XCB_WINDOW_NONE ? frame : over});
        }
    }
    if (withInUse)
        layout.inUse = frameOf(xcb_window_t(inUse->winId()));
    // What the window manager taught in earlier passes holds from the start of this one.
    layout.betweenManaged = !keptTogether_.keptTogether();
    return layout;
}

// Gives each shown overlay a hole where windows stand above it, from the visible areas of the
// frames that OverlayStacking::showThrough() names.
void X11CoverWindows::showWindowsAboveThrough(const QHash<xcb_window_t, QWindow*>& shown,
                                              const OverlayStacking::Layout& layout,
                                              const Desktop& desktop) {
    // The dims lie over the windows they dim and let the allowed ones through
    // their holes; they stand above nothing of their own.
    QSet<quint32> dims;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        if (it->level == Level::Dimming) {
            if (const auto frame = desktop.frameOf.constFind(nativeId(it.key()));
                frame != desktop.frameOf.cend())
                dims.insert(*frame);
        }
    }
    const bool canShape = hasShapeExtension();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        QWindow* window = *it;
        Entry& entry = entries_[window];
        QRegion above;
        // A frame with no visible client has no entry; value() then yields an empty rectangle,
        // which adds nothing.
        for (const quint32 id :
             OverlayStacking::showThrough(desktop.stacking, layout, it.key(), dims))
            above += desktop.visible.value(id);
        // Window areas are in root pixels, the hole in the overlay's own. An overlay at 100,50
        // with a ratio of 2 starts at 200,100, so a window at 300,200 is cut out at 100,100.
        const QPoint at = (QPointF(window->position()) * window->devicePixelRatio()).toPoint();
        const QRegion cut = above.translated(-at);
        // Passes are frequent and mostly change nothing; an equal hole costs no request and no
        // notice.
        if (cut == entry.showThrough)
            continue;
        entry.showThrough = cut;
        if (canShape)
            applyVisibleShape(window, entry);
        cutOutChanged(window);
    }
}

void X11CoverWindows::keepOverlaysInPlace() {
    const QHash<xcb_window_t, QWindow*> shown = shownOverlays();
    if (shown.isEmpty()) {
        keptTogether_.reset();
        return;
    }
    const std::optional<Desktop> desktop = readDesktop(shown);
    if (!desktop)
        return;
    OverlayStacking::Layout layout = layoutOf(shown, *desktop);
    OverlayStacking::Plan plan = OverlayStacking::plan(desktop->stacking, layout);
    if (keptTogether_.learn(desktop->stacking, plan.moves)) {
        qInfo("CoverWindows: the window manager keeps its windows together; the overlays stand "
              "over all of them");
        layout.betweenManaged = false;
        plan = OverlayStacking::plan(desktop->stacking, layout);
    }
    // Done before the plan is looked at, since a window that only moved or resized changes the
    // holes without calling for a move.
    showWindowsAboveThrough(shown, layout, *desktop);
    if (plan.isEmpty())
        return;
    holdToRaiseLimit(plan, layout);
    apply(plan, shown);
}

// Drops the free overlays' moves when mayRaiseAgain() refuses; moves of kept overlays stay. The
// limit is asked only if there is a free move, so a plan with kept moves alone never consults it.
void X11CoverWindows::holdToRaiseLimit(OverlayStacking::Plan& plan,
                                       const OverlayStacking::Layout& layout) {
    QSet<quint32> keptOverlays;
    for (const OverlayStacking::Kept& kept : layout.kept)
        keptOverlays.insert(kept.overlay);
    const auto isFree = [&](const OverlayStacking::Move& move) {
        return !keptOverlays.contains(move.window);
    };
    if (std::any_of(plan.moves.cbegin(), plan.moves.cend(), isFree) && !mayRaiseAgain())
        plan.moves.erase(std::remove_if(plan.moves.begin(), plan.moves.end(), isFree),
                         plan.moves.end());
}

void X11CoverWindows::apply(const OverlayStacking::Plan& plan,
                            const QHash<xcb_window_t, QWindow*>& shown) {
    // The pointer stop goes before its window is unmapped, or it would go on catching the pointer
    // over nothing.
    for (const quint32 id : plan.hide) {
        Entry& entry = entries_[shown.value(id)];
        entry.outOfSight = true;
        removeStop(entry);
        xcb_unmap_window(windows_, id);
    }
    for (const quint32 id : plan.show) {
        entries_[shown.value(id)].outOfSight = false;
        xcb_map_window(windows_, id); // its pointer stop comes back once it shows
    }
    // Every request goes out before the first answer is read.
    QList<std::pair<xcb_void_cookie_t, const char*>> asked;
    for (const OverlayStacking::Move& move : plan.moves) {
        // X reads the values in the order of their mask bits, so the sibling comes before the
        // stack mode.
        const uint32_t values[] = {move.sibling, XCB_STACK_MODE_ABOVE};
        if (move.sibling == 0) {
            // A sibling of 0 means no window below: with no sibling named, "below" puts the window
            // under the whole stack.
            const uint32_t below = XCB_STACK_MODE_BELOW;
            asked.append({xcb_configure_window_checked(windows_, move.window,
                                                       XCB_CONFIG_WINDOW_STACK_MODE, &below),
                          "put the window at the bottom"});
        } else {
            asked.append({xcb_configure_window_checked(
                              windows_, move.window,
                              XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values),
                          "put the window in its place"});
        }
        const Entry& entry = entries_[shown.value(move.window)];
        if (entry.stopper != XCB_WINDOW_NONE) {
            // The stop has to follow its window at once, directly above it, or the window would
            // cover it.
            const uint32_t over[] = {move.window, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(windows_, entry.stopper,
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, over);
        }
    }
    xcb_flush(windows_);
    for (const auto& [cookie, what] : std::as_const(asked))
        check(cookie, what);
}
