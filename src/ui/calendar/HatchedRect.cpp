/*
 * Paints slanted translucent stripes over the item's whole area, clipped to rounded corners, and
 * nothing when the item has no area.
 */
#include "ui/calendar/HatchedRect.h"

#include "core/HexColor.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

HatchedRect::HatchedRect(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setObjectName(QStringLiteral("hatch"));
}

void HatchedRect::paint(QPainter* painter) {
    const qreal w = width();
    const qreal h = height();
    if (w <= 0 || h <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The corner radius is 10, or half the shorter side on small items.
    const qreal r = std::min({10.0, w / 2, h / 2});
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, w, h), r, r);
    painter->setClipPath(frame);
    QColor plum = HexColor::fromHex(QStringLiteral("#5B3A6E"));
    plum.setAlphaF(0.06f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(plum);
    // Each stripe shifts right by h on its way down, so the first starts at -h to reach the bottom
    // left corner: with h = 40 it runs from x = -40 at the top to 0 at the bottom.
    for (qreal x = -h; x < w + h; x += 16) {
        const QPointF stripe[] = {{x, 0}, {x + 8, 0}, {x + h + 8, h}, {x + h, h}};
        painter->drawPolygon(stripe, 4);
    }
}
