/*
 * Works out restacking from plain lists, ordered bottom to top, and keeps no state; carrying out
 * the result is left to the caller. plan() first settles which overlays will show, then builds the
 * order wanted, and finally derives the moves by replaying them on a copy of the present order.
 * isBetweenManaged() checks one such move against a stacking, and showThrough() reads the same
 * lists to find what stands above an overlay's base.
 */
#include "platform/OverlayStacking.h"

#include <QSet>

namespace OverlayStacking {

namespace {

// The window under `id` among those that show, in `order`; 0 at the bottom.
quint32 shownBelow(const QList<quint32>& order, const QSet<quint32>& shown, quint32 id) {
    quint32 below = 0;
    for (const quint32 window : order) {
        if (window == id)
            return below;
        if (shown.contains(window))
            below = window;
    }
    return below;
}

} // namespace

Plan plan(const QList<Sibling>& stacking, const Layout& layout) {
    QSet<quint32> present;
    QSet<quint32> viewable;
    for (const Sibling& sibling : stacking) {
        present.insert(sibling.id);
        if (sibling.viewable)
            viewable.insert(sibling.id);
    }
    QSet<quint32> overlays;
    for (const Kept& kept : layout.kept)
        overlays.insert(kept.overlay);
    for (const quint32 window : layout.free)
        overlays.insert(window);

    Plan plan;
    // Starts from what shows now and is corrected below to what will show once the plan's hides
    // and shows are done, so the moves are worked out for that later state.
    QSet<quint32> shown = viewable;
    QSet<quint32> keptShown;
    for (const Kept& kept : layout.kept) {
        if (!present.contains(kept.overlay))
            continue;
        // A frame missing from the stacking is not in `viewable` either, so its overlay is hidden
        // just as for an unmapped frame.
        const bool frameShows = viewable.contains(kept.frame);
        if (frameShows) {
            keptShown.insert(kept.overlay);
            shown.insert(kept.overlay);
            if (!viewable.contains(kept.overlay))
                plan.show.append(kept.overlay);
        } else {
            shown.remove(kept.overlay);
            if (viewable.contains(kept.overlay))
                plan.hide.append(kept.overlay);
        }
    }

    // The order wanted: the other windows as they are, each kept overlay on
    // its frame, the free ones over the highest managed window but the one in
    // use and the desktop's panels above that one, and over the windows just
    // above it that show nothing.
    QList<quint32> wanted;
    // Index in `wanted` where the free overlays go. Take A, hidden H, B in use and a menu M,
    // bottom to top: A sets it to 1, H raises it to 2, B ends the run, and the result is A, H,
    // free, B, M. With no window to lift it, it stays 0, the bottom.
    qsizetype freeAt = 0;
    bool pastFrames = false;
    bool pastInUse = false;
    for (const Sibling& sibling : stacking) {
        if (overlays.contains(sibling.id))
            continue;
        wanted.append(sibling.id);
        // Several overlays on one frame stack in the order of `kept`. The contains() test keeps an
        // overlay listed twice from being placed twice.
        for (const Kept& kept : layout.kept) {
            if (layout.betweenManaged && kept.frame == sibling.id &&
                keptShown.contains(kept.overlay) && !wanted.contains(kept.overlay))
                wanted.append(kept.overlay);
        }
        const bool showsNothing = !sibling.viewable || sibling.offScreen;
        // Uses `pastInUse` as it was before this sibling, so a panel below the window in use still
        // lifts the free overlays and one above it does not.
        const bool lifts = !layout.betweenManaged ||
                           (sibling.id != layout.inUse && !(pastInUse && sibling.desktopPanel));
        pastInUse = pastInUse || sibling.id == layout.inUse;
        if (sibling.viewable && sibling.managed && lifts) {
            freeAt = wanted.size();
            pastFrames = true;
        } else if (pastFrames && showsNothing) {
            freeAt = wanted.size();
        } else if (!showsNothing) {
            pastFrames = false;
        }
    }
    // Kept overlays enter this list first and so end up beneath the free ones.
    QList<quint32> free;
    for (const Kept& kept : layout.kept) {
        if (!layout.betweenManaged && keptShown.contains(kept.overlay) &&
            !free.contains(kept.overlay))
            free.append(kept.overlay);
    }
    for (const quint32 window : layout.free) {
        if (present.contains(window) && !free.contains(window))
            free.append(window);
    }
    for (qsizetype i = 0; i < free.size(); ++i)
        wanted.insert(freeAt + i, free[i]);

    // Bottom to top, each overlay that shows is put on the window it
    // belongs on, unless it stands there already.
    QList<quint32> order;
    // A running copy of the real order, updated after each move, so that each overlay is compared
    // with where the earlier moves leave it. For F, G, A with F and G free, the moves are F on A,
    // then G on F.
    for (const Sibling& sibling : stacking)
        order.append(sibling.id);
    for (const quint32 window : std::as_const(wanted)) {
        if (!overlays.contains(window) || !shown.contains(window))
            continue;
        const quint32 target = shownBelow(wanted, shown, window);
        // Both sides count only windows that will show, so a hidden window in between causes no
        // move.
        if (shownBelow(order, shown, window) == target)
            continue;
        plan.moves.append({window, target});
        order.removeAll(window);
        // The index is looked up after the removal, which may have shifted it. A target of 0 means
        // that nothing shown lies below, so the window goes to the bottom.
        order.insert(target == 0 ? 0 : order.indexOf(target) + 1, window);
    }
    return plan;
}

bool isBetweenManaged(const QList<Sibling>& stacking, const Move& move) {
    bool managedBelow = false;
    bool pastSibling = move.sibling == 0;
    for (const Sibling& sibling : stacking) {
        if (sibling.id == move.window)
            continue;
        const bool shownManaged = sibling.viewable && sibling.managed;
        // Tested before this sibling is counted, so the one moved onto counts as below. With A and
        // B managed and shown, a move onto A meets B and returns true; one onto B meets nothing
        // further and returns false.
        if (pastSibling && shownManaged)
            return managedBelow;
        managedBelow = managedBelow || shownManaged;
        pastSibling = pastSibling || sibling.id == move.sibling;
    }
    return false;
}

QList<quint32> showThrough(const QList<Sibling>& stacking, const Layout& layout, quint32 overlay,
                           const QSet<quint32>& ignored) {
    QSet<quint32> overlays(layout.free.cbegin(), layout.free.cend());
    // An overlay not found among the kept ones is treated as free, with the window in use as its
    // base.
    quint32 base = layout.inUse;
    bool panelsOnly = true;
    for (const Kept& kept : layout.kept) {
        overlays.insert(kept.overlay);
        if (kept.overlay == overlay) {
            base = kept.frame;
            panelsOnly = false;
        }
    }
    QList<quint32> above;
    if (base == 0)
        return above;
    bool past = false;
    for (const Sibling& sibling : stacking) {
        if (sibling.id == base) {
            if (!sibling.viewable)
                return {};
            past = true;
            if (panelsOnly)
                above.append(sibling.id); // the window in use itself
            continue;
        }
        if (!past || !sibling.viewable || !sibling.managed || sibling.offScreen ||
            overlays.contains(sibling.id) || ignored.contains(sibling.id))
            continue;
        // Another window over the one in use: a free overlay rightly stands
        // over both.
        if (panelsOnly && !sibling.desktopPanel)
            return {};
        above.append(sibling.id);
    }
    return past ? above : QList<quint32>();
}

} // namespace OverlayStacking
