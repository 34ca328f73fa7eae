#pragma once

#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>

// One on-screen window as a window list reports it, front to back.
struct WindowDescription {
    qint64 pid = 0;
    QString ownerName;            // the application's name; empty when unknown
    int layer = 0;                // 0 for ordinary application windows
    std::optional<QRectF> bounds; // none when unreadable
    double alpha = 1;
};

// The owner of a full-screen window.
struct WindowOwner {
    qint64 pid = 0;
    QString name;

    friend bool operator==(const WindowOwner&, const WindowOwner&) = default;
};

// What the probes read off a window list; the same on every desktop.
namespace WindowListProbe {

// Owners of ordinary windows of another process whose size is a screen's
// (within 2 px each way; position not compared), once each, in list order.
// A window without a name is "An app".
QList<WindowOwner> fullScreenOwners(const QList<WindowDescription>& windows,
                                    const QList<QRectF>& screens, qint64 ownPid);

// Owned by one of `pids`, not transparent, and wider and taller than 40 px.
bool isVisibleWindow(const WindowDescription& window, const QSet<qint64>& pids);

} // namespace WindowListProbe
