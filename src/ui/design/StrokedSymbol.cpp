/*
 * Holds the colour that a symbol's pens are made in; colorChanged goes out only when
 * repaintOnChange reports a change.
 */
#include "ui/design/StrokedSymbol.h"

#include "ui/design/RepaintOnChange.h"

#include <QPen>

StrokedSymbol::StrokedSymbol(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void StrokedSymbol::setColor(const QColor& value) {
    if (repaintOnChange(*this, color_, value))
        emit colorChanged();
}

QPen StrokedSymbol::pen(qreal width) const {
    return QPen(color_, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
