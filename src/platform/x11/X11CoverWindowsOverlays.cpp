#include "platform/x11/X11CoverWindows.h"

#include "platform/OverlayStacking.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowList.h"

#include <QGuiApplication>
#include <QRect>
#include <QSet>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

using x11probes::Reply;

xcb_window_t X11CoverWindows::topLevelOf(xcb_window_t window) {
    xcb_connection_t* c = connection_.xcb();
    // A window manager nests a client a level or two deep in its frame.
    for (int depth = 0; depth < 8 && window != XCB_WINDOW_NONE; ++depth) {
        xcb_generic_error_t* error = nullptr;
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), &error));
        std::free(error);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == connection_.root() || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

QHash<xcb_window_t, xcb_window_t>
X11CoverWindows::topLevelsOf(const QList<xcb_window_t>& windows) {
    xcb_connection_t* c = connection_.xcb();
    QHash<xcb_window_t, xcb_window_t> topLevels;
    // Each window and the ancestor asked about next: one round trip a level.
    QList<std::pair<xcb_window_t, xcb_window_t>> asking;
    for (const xcb_window_t window : windows)
        asking.append({window, window});
    for (int depth = 0; depth < 8 && !asking.isEmpty(); ++depth) {
        QList<xcb_query_tree_cookie_t> cookies;
        for (const auto& [window, ancestor] : std::as_const(asking))
            cookies.append(xcb_query_tree(c, ancestor));
        QList<std::pair<xcb_window_t, xcb_window_t>> next;
        for (qsizetype i = 0; i < asking.size(); ++i) {
            xcb_generic_error_t* error = nullptr;
            const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, cookies[i], &error));
            std::free(error); // gone: it has none
            if (!tree)
                continue;
            const auto [window, ancestor] = asking[i];
            if (tree->parent == connection_.root() || tree->parent == XCB_WINDOW_NONE)
                topLevels.insert(window, ancestor);
            else
                next.append({window, tree->parent});
        }
        asking = next;
    }
    return topLevels;
}

void X11CoverWindows::metByUser(QWindow* window) {
    if (window->parent() != nullptr)
        return;
    const bool overlay = overlays_.contains(window);
    // The lock, the tray's dropdown and the like stand above both anyway;
    // a window that takes no focus (the dims) is never in use.
    if (!overlay && (window->flags().testFlag(Qt::BypassWindowManagerHint) ||
                     window->flags().testFlag(Qt::WindowDoesNotAcceptFocus)))
        return;
    if (!overlay)
        windowMet_ = window;
    if (overlaysMetLast_ == overlay)
        return;
    overlaysMetLast_ = overlay;
    if (!overlays_.isEmpty())
        checkStackingSoon();
}

// A window manager that keeps its windows together undoes each move that
// puts an overlay between two of them, and every check would make it again:
// after a few such moves in a row, undone each time, the overlays stand over
// all its windows from then on.
bool X11CoverWindows::windowManagerKeepsWindowsTogether(
    const QList<OverlayStacking::Sibling>& stacking, const QList<OverlayStacking::Move>& moves) {
    if (windowsKeptTogether_)
        return false;
    QList<OverlayStacking::Move> between;
    for (const OverlayStacking::Move& move : moves) {
        if (OverlayStacking::isBetweenManaged(stacking, move))
            between.append(move);
    }
    const bool undone = std::any_of(between.cbegin(), between.cend(), [this](const auto& move) {
        return movesBetweenManaged_.contains(move);
    });
    undoneMovesInARow_ = undone ? undoneMovesInARow_ + 1 : 0;
    movesBetweenManaged_ = between;
    if (undoneMovesInARow_ < undoneMovesToGiveUp)
        return false;
    windowsKeptTogether_ = true;
    qInfo("CoverWindows: the window manager keeps its windows together; the overlays stand "
          "over all of them");
    return true;
}

void X11CoverWindows::showWindowsAboveThrough(const QHash<xcb_window_t, QWindow*>& shown,
                                              const OverlayStacking::Layout& layout,
                                              const QList<OverlayStacking::Sibling>& stacking,
                                              const ManagedFrames& frames) {
    // The dims lie over the windows they dim and let the allowed ones through
    // their holes; they stand above nothing of their own.
    QSet<quint32> dims;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        if (it->level == Level::Dimming) {
            if (const auto frame = frames.topLevel.constFind(nativeId(it.key()));
                frame != frames.topLevel.cend())
                dims.insert(*frame);
        }
    }
    const bool canShape = hasShapeExtension();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        QWindow* window = *it;
        Entry& entry = entries_[window];
        QRegion above;
        for (const quint32 id : OverlayStacking::showThrough(stacking, layout, it.key(), dims))
            above += frames.visible.value(id);
        const QPoint at = (QPointF(window->position()) * window->devicePixelRatio()).toPoint();
        const QRegion cut = above.translated(-at);
        if (cut == entry.showThrough)
            continue;
        entry.showThrough = cut;
        if (canShape)
            applyVisibleShape(window, entry);
    }
}

X11CoverWindows::ManagedFrames X11CoverWindows::managedFrames() {
    ManagedFrames frames;
    const QList<X11Window> clients = clientList_.clientWindows();
    QList<xcb_window_t> ids;
    for (const X11Window& client : clients)
        ids.append(client.id);
    const QHash<xcb_window_t, xcb_window_t> topLevels = topLevelsOf(ids);
    for (const X11Window& client : clients) {
        const auto frame = topLevels.constFind(client.id);
        if (frame == topLevels.cend())
            continue;
        frames.topLevel.insert(client.id, *frame);
        // As the user sees it: title bar included, and no more (a frame's
        // invisible edges would show what the overlays hide).
        if (client.viewable && !client.iconified)
            frames.visible.insert(*frame, client.frame);
        if (client.layer == X11WindowList::dock)
            frames.panels.insert(*frame);
    }
    return frames;
}

void X11CoverWindows::keepOverlaysInPlace() {
    OverlayStacking::Layout layout;
    QSet<xcb_window_t> stoppers;
    QHash<xcb_window_t, QWindow*> shown;
    for (QWindow* window : std::as_const(overlays_)) {
        const Entry& entry = entries_[window];
        if (entry.stopper != XCB_WINDOW_NONE)
            stoppers.insert(entry.stopper);
        const xcb_window_t id = nativeId(window);
        if (!window->isVisible() || id == XCB_WINDOW_NONE)
            continue;
        shown.insert(id, window);
        if (entry.over == XCB_WINDOW_NONE) {
            layout.free.append(id);
        } else {
            // A frame that is gone leaves the overlay out of sight.
            const xcb_window_t frame = topLevelOf(entry.over);
            layout.kept.append({id, frame != XCB_WINDOW_NONE ? frame : entry.over});
        }
    }
    if (shown.isEmpty()) {
        // Nothing shown: the next overlays find out afresh how the window manager stacks them.
        windowsKeptTogether_ = false;
        undoneMovesInARow_ = 0;
        movesBetweenManaged_.clear();
        return;
    }
    // Tessilor's window in use: the one with the keys, else the one last
    // shown or pressed (opened from the tray, the window manager may not
    // give it the keys at once).
    const auto managedAndShown = [](const QWindow* window) {
        return window != nullptr && window->isVisible() && window->handle() != nullptr &&
               !window->flags().testFlag(Qt::BypassWindowManagerHint);
    };
    const QWindow* inUse = QGuiApplication::focusWindow();
    if (!managedAndShown(inUse))
        inUse = windowMet_.data();
    if (!overlaysMetLast_ && managedAndShown(inUse))
        layout.inUse = topLevelOf(xcb_window_t(inUse->winId()));

    const std::optional<QList<xcb_window_t>> children = topLevelWindows();
    if (!children)
        return;
    xcb_connection_t* c = connection_.xcb();
    xcb_generic_error_t* error = nullptr;
    QList<xcb_get_window_attributes_cookie_t> cookies;
    QList<xcb_window_t> ids;
    for (const xcb_window_t child : *children) {
        // The pointer stops follow their windows.
        if (stoppers.contains(child))
            continue;
        ids.append(child);
        cookies.append(xcb_get_window_attributes(c, child));
    }
    // The window manager's windows as the user sees them, and which are the
    // desktop's panels: only the window in use stands under those.
    const ManagedFrames frames = managedFrames();
    const QSet<xcb_window_t>& panels = frames.panels;
    QList<OverlayStacking::Sibling> stacking;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, cookies[i], &error));
        std::free(error); // gone meanwhile: it stacks nowhere
        error = nullptr;
        if (!attributes)
            continue;
        stacking.append({ids[i], attributes->map_state == XCB_MAP_STATE_VIEWABLE,
                         attributes->override_redirect == 0 &&
                             attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT,
                         false, panels.contains(ids[i])});
    }
    // Where the unmanaged windows that show are: a window manager keeps
    // helper windows of its own off the screen.
    const Reply<xcb_get_geometry_reply_t> root(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, connection_.root()), nullptr));
    QList<std::pair<qsizetype, xcb_get_geometry_cookie_t>> places;
    for (qsizetype i = 0; i < stacking.size(); ++i) {
        if (stacking[i].viewable && !stacking[i].managed && !shown.contains(stacking[i].id))
            places.append({i, xcb_get_geometry(c, stacking[i].id)});
    }
    for (const auto& [index, cookie] : std::as_const(places)) {
        const Reply<xcb_get_geometry_reply_t> place(xcb_get_geometry_reply(c, cookie, &error));
        std::free(error);
        error = nullptr;
        if (place && root)
            stacking[index].offScreen =
                !QRect(place->x, place->y, place->width, place->height)
                     .intersects(QRect(0, 0, root->width, root->height));
    }
    layout.betweenManaged = !windowsKeptTogether_;
    OverlayStacking::Plan plan = OverlayStacking::plan(stacking, layout);
    if (windowManagerKeepsWindowsTogether(stacking, plan.moves)) {
        layout.betweenManaged = false;
        plan = OverlayStacking::plan(stacking, layout);
    }
    showWindowsAboveThrough(shown, layout, stacking, frames);
    if (plan.isEmpty())
        return;
    // A cover follows its window whatever it costs; only the free overlays,
    // which another client's window can keep rising over, are held to the limit.
    QSet<quint32> keptOverlays;
    for (const OverlayStacking::Kept& kept : std::as_const(layout.kept))
        keptOverlays.insert(kept.overlay);
    const bool freeMoves =
        std::any_of(plan.moves.cbegin(), plan.moves.cend(), [&](const OverlayStacking::Move& move) {
            return !keptOverlays.contains(move.window);
        });
    if (freeMoves && !mayRaiseAgain()) {
        plan.moves.erase(std::remove_if(plan.moves.begin(), plan.moves.end(),
                                        [&](const OverlayStacking::Move& move) {
                                            return !keptOverlays.contains(move.window);
                                        }),
                         plan.moves.end());
    }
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
    for (const OverlayStacking::Move& move : plan.moves) {
        const uint32_t values[] = {move.sibling, XCB_STACK_MODE_ABOVE};
        if (move.sibling == 0) {
            const uint32_t below = XCB_STACK_MODE_BELOW;
            check(xcb_configure_window_checked(windows_, move.window, XCB_CONFIG_WINDOW_STACK_MODE,
                                               &below),
                  "put the window at the bottom");
        } else {
            check(xcb_configure_window_checked(
                      windows_, move.window,
                      XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values),
                  "put the window in its place");
        }
        const Entry& entry = entries_[shown.value(move.window)];
        if (entry.stopper != XCB_WINDOW_NONE) {
            const uint32_t over[] = {move.window, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(windows_, entry.stopper,
                                 XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, over);
        }
    }
    xcb_flush(windows_);
}
