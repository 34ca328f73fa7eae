/*
 * Stateless tests over a window list the caller supplies: one gathers the owners of screen-sized
 * windows, the other checks a single window against a set of processes.
 */
#include "platform/WindowListProbe.h"

#include <cmath>

namespace WindowListProbe {

namespace {

constexpr double sizeTolerance = 2;
constexpr double smallestVisibleSide = 40;

bool hasScreenSize(const QRectF& window, const QList<QRectF>& screens) {
    for (const QRectF& screen : screens) {
        // Both sides must fit the same screen, and the limit is exclusive: on a 1920 wide screen
        // 1918.5 passes, 1918 does not.
        if (std::abs(window.width() - screen.width()) < sizeTolerance &&
            std::abs(window.height() - screen.height()) < sizeTolerance)
            return true;
    }
    return false;
}

} // namespace

QList<WindowOwner> fullScreenOwners(const QList<WindowDescription>& windows,
                                    const QList<QRectF>& screens, qint64 ownPid) {
    QList<WindowOwner> owners;
    for (const WindowDescription& window : windows) {
        // The bounds check must stay ahead of the dereference in hasScreenSize's argument.
        if (window.layer != 0 || window.pid == ownPid || !window.bounds ||
            !hasScreenSize(*window.bounds, screens))
            continue;
        const WindowOwner owner{window.pid, window.ownerName.isEmpty() ? QStringLiteral("An app")
                                                                       : window.ownerName};
        // Equality covers pid and name, so one process reporting two names is listed twice.
        if (!owners.contains(owner))
            owners.append(owner);
    }
    return owners;
}

bool isVisibleWindow(const WindowDescription& window, const QSet<qint64>& pids) {
    // Layer is not considered here, unlike in fullScreenOwners.
    return pids.contains(window.pid) && window.alpha > 0 && window.bounds &&
           window.bounds->width() > smallestVisibleSide &&
           window.bounds->height() > smallestVisibleSide;
}

} // namespace WindowListProbe
