/*
 * Paints two blurred outlines within a rounded rectangle, each drawn into an alpha mask, then
 * blurred, coloured, shifted and clipped. The masks are rebuilt at the item's size on every paint.
 */
#include "ui/design/WellShading.h"

#include "core/HexColor.h"
#include "ui/design/ShadowImages.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

WellShading::WellShading(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void WellShading::setCornerRadius(qreal value) {
    // Adding 1 keeps the relative comparison usable when either radius is 0.
    if (qFuzzyCompare(cornerRadius_ + 1.0, value + 1.0))
        return;
    cornerRadius_ = value;
    update();
    emit cornerRadiusChanged();
}

void WellShading::paint(QPainter* painter) {
    // Rounded up so that a fractional size keeps its last partial pixel: a width of 40.3 gives a
    // 41-pixel mask.
    const int w = static_cast<int>(std::ceil(width()));
    const int h = static_cast<int>(std::ceil(height()));
    if (w <= 0 || h <= 0)
        return;
    // Limited to half the shorter side: 12 on an item 16 high becomes 8.
    const qreal corner = std::min({cornerRadius_, width() / 2, height() / 2});
    const QRectF shape(0, 0, width(), height());
    QPainterPath clip;
    clip.addRoundedRect(shape, corner, corner);

    // Each outline: stroked, blurred with radius 2, shifted 2 points, cut to the shape.
    const auto outline = [&](QColor colour, qreal shift) {
        QImage mask(w, h, QImage::Format_Alpha8);
        mask.fill(0);
        {
            // The enclosing block ends this painter before the blur rewrites the mask's pixels.
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
        }
        ShadowImages::blurAlpha(mask, 2.0);
        const QImage layer = ShadowImages::colourise(mask, colour);
        painter->save();
        painter->setClipPath(clip);
        painter->drawImage(QPointF(shift, shift), layer);
        painter->restore();
    };
    QColor dark = HexColor::fromHex(QStringLiteral("#A3AAB9"));
    dark.setAlphaF(0.35f);
    QColor light(Qt::white);
    light.setAlphaF(0.9f);
    outline(dark, 2.0);
    outline(light, -2.0);
}
