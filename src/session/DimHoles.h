#pragma once

#include "platform/AppRegistry.h"

#include <QList>
#include <QRectF>
#include <QSet>

// Where the dims over the screens leave the allowed applications' windows
// clear. Pure: the desktop's windows go in, one list of holes per screen
// comes out.
namespace DimHoles {

// The windows that get a hole, front to back: an allowed process's ordinary
// window (layer 0) that is not nearly transparent (alpha above 0.05) and is
// wider and taller than 40 px.
QList<QRectF> candidates(const QList<ScreenWindow>& windows, const QSet<qint64>& allowedPids);

// The candidates that meet the screen, in the screen's own coordinates (its
// top-left is 0,0), unclipped: a window spanning two screens gets a hole on
// each, partly past the edge.
QList<QRectF> forScreen(const QList<QRectF>& candidates, const QRectF& screen);

// Both steps for every screen, in the screens' order.
QList<QList<QRectF>> compute(const QList<ScreenWindow>& windows, const QSet<qint64>& allowedPids,
                             const QList<QRectF>& screens);

} // namespace DimHoles
