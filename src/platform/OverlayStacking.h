#pragma once

#include <QList>
#include <QSet>
#include <QtGlobal>

// Where Tessilor's overlay windows belong among the desktop's windows, which
// no window manager stacks for it: each window kept over another client's
// window stands directly above that window's frame and is out of sight while
// the frame is; the others stand, in their own order, above every managed
// window but the one of Tessilor's the user is working in (and the desktop's
// panels over that one), or over all of them where the window manager keeps
// its windows together. Windows a window
// manager does not manage either (menus, notifications, the lock) that are
// above them stay above them.
namespace OverlayStacking {

// One child of the root window, as the server stacks them.
struct Sibling {
    quint32 id = 0;
    bool viewable = false;
    // Framed or placed by the window manager: not override-redirect, not input-only.
    bool managed = false;
    // Mapped but wholly off the screen: it shows nothing.
    bool offScreen = false;
    // One of the desktop's panels or docks, which window managers keep over
    // ordinary windows: the free overlays go no higher for it than the window in use.
    bool desktopPanel = false;
};

struct Kept {
    quint32 overlay = 0;
    quint32 frame = 0; // the other client's top-level window it stands on
};

struct Layout {
    QList<Kept> kept;
    // Bottom to top.
    QList<quint32> free;
    // Tessilor's own managed window in use: the free overlays stand under it. 0: none.
    quint32 inUse = 0;
    // False where the window manager keeps its windows together (Metacity
    // moves any other window out from between two of its own): every
    // overlay then stands over all of them, the kept ones first.
    bool betweenManaged = true;
};

// A restack: `window` directly above `sibling`.
struct Move {
    quint32 window = 0;
    quint32 sibling = 0;
    friend bool operator==(const Move&, const Move&) = default;
};

struct Plan {
    QList<Move> moves;   // in order
    QList<quint32> hide; // kept overlays whose frame is out of sight
    QList<quint32> show; // kept overlays whose frame is back in sight
    bool isEmpty() const { return moves.isEmpty() && hide.isEmpty() && show.isEmpty(); }
};

// What it takes to bring `stacking` (the root's children, bottom to top, the
// overlays among them) to the layout. Overlays missing from the stacking
// are left out; nothing moves where the order already holds.
Plan plan(const QList<Sibling>& stacking, const Layout& layout);

// Whether `move` puts its window between two managed windows that show.
bool isBetweenManaged(const QList<Sibling>& stacking, const Move& move);

// The managed windows that stand above what `overlay` serves, bottom to top,
// which must show through it wherever the overlay itself stands (a window
// manager that keeps its windows together pushes it over all of them, a
// compositor may paint it over what the server stacks above it): above a
// kept overlay, every one that shows above its frame; above a free one, the
// window in use and the desktop's panels above that, while no other window
// stands over the window in use. The overlays never
// count, nor `ignored` (Tessilor's dims: they let the allowed windows through
// their holes). Empty when what it serves does not show.
QList<quint32> showThrough(const QList<Sibling>& stacking, const Layout& layout, quint32 overlay,
                           const QSet<quint32>& ignored);

} // namespace OverlayStacking
