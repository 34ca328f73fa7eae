/*
 * Draws one of five symbols, chosen by name, with strokes and fills placed from the item's current
 * width and height. A new name goes through repaintOnChange, whose result decides whether
 * nameChanged is emitted. A name that matches no branch draws nothing.
 */
#include "ui/shell/SectionIcon.h"

#include "ui/design/RepaintOnChange.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

SectionIcon::SectionIcon(QQuickItem* parent) : StrokedSymbol(parent) {
    setImplicitSize(18, 18);
}

void SectionIcon::setName(const QString& value) {
    if (repaintOnChange(*this, name_, value))
        emit nameChanged();
}

void SectionIcon::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen(1.6));
    painter->setBrush(Qt::NoBrush);
    const qreal w = width();
    const qreal h = height();
    const auto line = [&](qreal x1, qreal y1, qreal x2, qreal y2) {
        painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    };
    // Save and restore keep the outline pen and empty brush intact for whatever is drawn after the
    // dot.
    const auto dot = [&](QPointF centre, qreal radius) {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(color());
        painter->drawEllipse(centre, radius, radius);
        painter->restore();
    };
    if (name_ == QLatin1String("rectangle.stack")) {
        painter->drawRoundedRect(QRectF(2, 6, w - 4, h - 8), 2.5, 2.5);
        line(4, 3.5, w - 4, 3.5);
        line(6, 1, w - 6, 1);
    } else if (name_ == QLatin1String("calendar")) {
        painter->drawRoundedRect(QRectF(2, 3, w - 4, h - 5), 2.5, 2.5);
        painter->fillRect(QRectF(2, 3, w - 4, 4), color());
        line(6, 1, 6, 4);
        line(w - 6, 1, w - 6, 4);
    } else if (name_ == QLatin1String("bell")) {
        // Half the gap between the sides at 5 and w - 5, so the dome meets both: at width 18, r is
        // 4 and the arc spans 5 to 13.
        const qreal r = w / 2 - 5;
        QPainterPath bell(QPointF(3, h - 5));
        bell.lineTo(5, h - 8);
        bell.lineTo(5, 7);
        // Starts at the left, where the side ended; the negative sweep runs clockwise over the
        // top.
        bell.arcTo(QRectF(w / 2 - r, 7 - r, 2 * r, 2 * r), 180, -180);
        bell.lineTo(w - 5, h - 8);
        bell.lineTo(w - 3, h - 5);
        bell.closeSubpath();
        painter->drawPath(bell);
        dot(QPointF(w / 2, h - 3), 1.8);
    } else if (name_ == QLatin1String("chart.bar")) {
        // Each bar's top and height add up to h - 1, giving a shared baseline: at height 18 they
        // are 6, 12 and 8 tall.
        painter->fillRect(QRectF(2, h - 7, 3.5, 6), color());
        painter->fillRect(QRectF(w / 2 - 1.75, 5, 3.5, h - 6), color());
        painter->fillRect(QRectF(w - 5.5, 9, 3.5, h - 10), color());
    } else if (name_ == QLatin1String("gearshape")) {
        const QPointF c(w / 2, h / 2);
        painter->setPen(pen(2.6));
        // Eight teeth, 45 degrees apart, whose inner ends at radius 5 overlap the 5.5 ring.
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * std::numbers::pi / 4;
            const QPointF along(std::cos(a), std::sin(a));
            painter->drawLine(c + along * 5, c + along * 8);
        }
        painter->setPen(pen(1.6));
        painter->drawEllipse(c, 5.5, 5.5);
        painter->drawEllipse(c, 2, 2);
    }
}
