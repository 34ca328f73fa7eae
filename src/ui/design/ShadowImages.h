#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>

// Blurred images behind the design's soft shadows and inset wells, drawn with
// QPainter so they look the same under every scene-graph renderer (shader
// effects are not available to the software renderer).
namespace ShadowImages {

// How far a blur of `radius` spreads beyond the shape (three standard
// deviations of a Gaussian whose deviation is half the radius).
int spread(qreal radius);

// Blurs an Alpha8 mask in place, three box blurs standing in for a Gaussian
// of deviation radius / 2 (radius 0 leaves it unchanged).
void blurAlpha(QImage& mask, qreal radius);

// The mask in one colour: each pixel the colour at the mask's opacity (times
// the colour's own), premultiplied.
QImage colourise(const QImage& mask, const QColor& colour);

// A nine-patch tile of a rounded rectangle's blurred shadow: the shape of
// corner `cornerRadius` with `spread(radius)` of blurred margin around it; its
// middle row and column are uniform, so the tile stretches to any size.
// Tiles are made once per (corner, radius, colour) and shared.
QImage shadowTile(qreal cornerRadius, qreal radius, const QColor& colour);

// Lets go of every tile made so far, for when the windows that drew them are
// gone (the next drawing makes its tiles again); returns the bytes they held.
qsizetype releaseTiles();

// One piece of a tile stretched over a target: the part of the tile it
// takes and where that goes.
struct Patch {
    QRectF from;
    QRectF to;
};

// How a square tile of `tileSide` with corners of `border` stretches over
// `target` (shape plus spread on every side): corners kept at their size
// (shrunk alike when the target is smaller than two of them), edges and middle
// stretched, seams on whole pixels; pieces that cover nothing are left out.
QList<Patch> ninePatch(int tileSide, const QRectF& target, int border);

} // namespace ShadowImages
