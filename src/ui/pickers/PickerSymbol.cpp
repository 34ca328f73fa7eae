/*
 * Draws the symbol chosen by name as strokes scaled to the largest centred square in the item.
 * Each setter lets repaintOnChange decide whether anything changed and signals only then. The
 * point size sets the implicit size and, while no width is set, the stroke too. paint works from
 * the current values each time, and an unknown name draws nothing.
 */
#include "ui/pickers/PickerSymbol.h"

#include "ui/design/RepaintOnChange.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <initializer_list>

PickerSymbol::PickerSymbol(QQuickItem* parent) : StrokedSymbol(parent) {
    // Rounded up to whole units: 12 points give 13.2, so 14.
    setImplicitSize(std::ceil(pointSize_ * 1.1), std::ceil(pointSize_ * 1.1));
}

void PickerSymbol::setName(const QString& value) {
    if (repaintOnChange(*this, name_, value))
        emit nameChanged();
}

void PickerSymbol::setPointSize(qreal value) {
    // Read before the change, because the default stroke follows the point size. Going from 12 to
    // 14 moves it from about 1.71 to 2 and signals; from 8 to 8.5 both stay at the 1.25 floor and
    // nothing is sent.
    const qreal before = lineWidth();
    if (!repaintOnChange(*this, pointSize_, value))
        return;
    setImplicitSize(std::ceil(value * 1.1), std::ceil(value * 1.1));
    emit pointSizeChanged();
    if (lineWidth() != before)
        emit lineWidthChanged();
}

qreal PickerSymbol::lineWidth() const {
    // Zero counts as a set width; only negative values choose the default.
    return lineWidth_ >= 0 ? lineWidth_ : std::max(1.25, pointSize_ / 7);
}

void PickerSymbol::setLineWidth(qreal value) {
    if (repaintOnChange(*this, lineWidth_, value))
        emit lineWidthChanged();
}

void PickerSymbol::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(width(), height());
    const qreal w = lineWidth();
    // Moves the origin to the square's corner, so everything below is measured from there.
    painter->translate((width() - s) / 2, (height() - s) / 2);
    painter->setPen(pen(w));
    painter->setBrush(Qt::NoBrush);
    // A polyline through points given as fractions of the symbol's size.
    const auto line = [&](std::initializer_list<QPointF> fractions) {
        QPolygonF points;
        for (const QPointF& f : fractions)
            points << f * s;
        painter->drawPolyline(points);
    };
    if (name_ == QLatin1String("chevron.left")) {
        line({{0.64, 0.16}, {0.32, 0.5}, {0.64, 0.84}});
    } else if (name_ == QLatin1String("chevron.right")) {
        line({{0.36, 0.16}, {0.68, 0.5}, {0.36, 0.84}});
    } else if (name_ == QLatin1String("chevron.down")) {
        line({{0.16, 0.36}, {0.5, 0.68}, {0.84, 0.36}});
    } else if (name_ == QLatin1String("checkmark")) {
        line({{0.14, 0.54}, {0.4, 0.8}, {0.88, 0.2}});
    } else if (name_ == QLatin1String("clock")) {
        // Half the stroke comes off the radius to keep the outline inside the square: size 14 and
        // stroke 2 give 6.
        const qreal r = s / 2 - w / 2;
        painter->drawEllipse(QPointF(s / 2, s / 2), r, r);
        line({{0.5, 0.24}, {0.5, 0.5}, {0.7, 0.62}});
    } else if (name_ == QLatin1String("calendar")) {
        const qreal top = s * 0.14;
        // Inset by half the stroke at the sides and bottom; the gap on top leaves room for the two
        // rings.
        painter->drawRoundedRect(QRectF(w / 2, top, s - w, s - top - w / 2), s * 0.14, s * 0.14);
        painter->fillRect(QRectF(w / 2, top, s - w, s * 0.2), color());
        // The upper 0.5 is in item units, not a fraction of the size; the lower end reaches past
        // the page's top edge at 0.14.
        painter->drawLine(QPointF(s * 0.3, 0.5), QPointF(s * 0.3, s * 0.24));
        painter->drawLine(QPointF(s * 0.7, 0.5), QPointF(s * 0.7, s * 0.24));
        // At least one unit wide, so the day dots do not fade out at small sizes. They stand in
        // columns at 0.24, 0.45 and 0.66 and rows at 0.52 and 0.72.
        const qreal dot = std::max(1.0, s * 0.1);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                painter->fillRect(QRectF(s * (0.24 + col * 0.21), s * (0.52 + row * 0.2), dot, dot),
                                  color());
    }
}
