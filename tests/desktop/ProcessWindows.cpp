// The windows of a process on the test display, known by their _NET_WM_PID.
#include "DesktopFixture.h"

#include "platform/x11/X11WindowList.h"

using x11probes::Reply;

// Only the window itself is asked, not its ancestors, and the value is compared as 32 bits. An
// empty reading equals no pid.
bool DesktopClient::belongsTo(xcb_window_t window, qint64 pid) {
    return cardinal(window, "_NET_WM_PID") == std::optional(uint32_t(pid));
}

// Walks down from each child of the root, level by level. A window that matches ends its branch:
// its own children are not searched, even when it is hidden and so left out.
QList<xcb_window_t> DesktopClient::shownWindowsOf(qint64 pid) {
    QList<xcb_window_t> shown;
    for (const xcb_window_t top : childrenOf(root())) {
        // A managed window sits inside the window manager's frame, or one
        // level further in (KWin wraps it once more).
        QList<xcb_window_t> level{top};
        // Depth 0 is the root's child, 1 its children, 2 its grandchildren; the level gathered
        // after that is never looked at.
        for (int depth = 0; depth < 3 && !level.isEmpty(); ++depth) {
            QList<xcb_window_t> inner;
            for (const xcb_window_t window : std::as_const(level)) {
                if (belongsTo(window, pid)) {
                    if (isViewable(window))
                        shown.append(window);
                } else {
                    inner += childrenOf(window);
                }
            }
            level = inner;
        }
    }
    return shown;
}

QList<xcb_window_t> DesktopClient::shownWindowsOf(qint64 pid, const QByteArray& title) {
    QList<xcb_window_t> titled = shownWindowsOf(pid);
    titled.removeIf([&](xcb_window_t window) { return titleOf(window) != title; });
    return titled;
}

std::optional<xcb_window_t> DesktopClient::windowOf(qint64 pid, const QByteArray& title) {
    // Front to back, so of several windows with the same title the frontmost wins. Unlike
    // shownWindowsOf, this sees only what the stacking list holds.
    for (const xcb_window_t window : stackingFrontToBack()) {
        if (belongsTo(window, pid) && isViewable(window) && titleOf(window) == title)
            return window;
    }
    return std::nullopt;
}

xcb_window_t DesktopClient::activeWindowOf(qint64 pid) {
    const xcb_window_t active = activeWindow();
    return active != XCB_WINDOW_NONE && belongsTo(active, pid) ? active
                                                               : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_window_t DesktopClient::trayItemOf(qint64 pid) {
    // Docked, not managed: however deep the window manager puts its own windows.
    const QList<xcb_window_t> managed = stackingFrontToBack();
    // Taken from the front and appended at the back: breadth first, with no depth limit.
    QList<xcb_window_t> pending{root()};
    while (!pending.isEmpty()) {
        const xcb_window_t window = pending.takeFirst();
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        // A window destroyed since it was listed gives no reply; its branch is skipped.
        if (!tree)
            continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            // The root's children and their direct children are never returned, only queued: in
            // root > A > B > C, C is the first that can match.
            if (tree->root != window && tree->parent != root() && belongsTo(children[i], pid) &&
                isViewable(children[i]) && !managed.contains(children[i]))
                return children[i];
            pending.append(children[i]);
        }
    }
    return XCB_WINDOW_NONE;
}

bool DesktopClient::focusIsWith(qint64 pid) {
    return belongsTo(focusedWindow(), pid);
}

bool DesktopClient::coverOfHasTheFocus(qint64 pid) {
    const xcb_window_t focused = focusedWindow();
    // The wait for drawing comes last, so it is spent only on a focused, screen-sized window of
    // this process.
    if (focused == XCB_WINDOW_NONE || !isViewable(focused) || !belongsTo(focused, pid) ||
        rootGeometry(focused).size() != screenSize() || !waitUntilDrawn(focused))
        return false;
    // Kept for a second, not only taken.
    for (int look = 0; look < 10; ++look) {
        runEventLoop(std::chrono::milliseconds(100));
        // Focus moving to another window of the same process fails too.
        if (focusedWindow() != focused)
            return false;
    }
    return true;
}
