/*
 * Paints the ring as two strokes, the full track and then the arc over it. The setters go through
 * repaintOnChange, so a value already held causes neither a repaint nor a signal.
 */
#include "ui/design/RingArc.h"

#include "ui/design/RepaintOnChange.h"

#include <QPainter>

#include <algorithm>

RingArc::RingArc(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void RingArc::setProgress(qreal value) {
    if (repaintOnChange(*this, progress_, value))
        emit progressChanged();
}

void RingArc::setLineWidth(qreal value) {
    if (repaintOnChange(*this, lineWidth_, value))
        emit lineWidthChanged();
}

void RingArc::setTrackColour(const QColor& value) {
    if (repaintOnChange(*this, trackColour_, value))
        emit trackColourChanged();
}

void RingArc::setArcColour(const QColor& value) {
    if (repaintOnChange(*this, arcColour_, value))
        emit arcColourChanged();
}

void RingArc::paint(QPainter* painter) {
    // A pen straddles its path, so half the line width comes off: a 40 by 40 item with width 4
    // gets radius 18.
    const qreal r = std::min(width(), height()) / 2 - lineWidth_ / 2;
    if (r <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF circle(width() / 2 - r, height() / 2 - r, 2 * r, 2 * r);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(trackColour_, lineWidth_));
    painter->drawEllipse(circle);
    // A round cap could otherwise leave a dot at the top.
    if (progress_ <= 0)
        return;
    // Progress 0.25 becomes a span of -1440 sixteenths.
    painter->setPen(QPen(arcColour_, lineWidth_, Qt::SolidLine, Qt::RoundCap));
    // From twelve o'clock, clockwise (Qt counts sixteenths of a degree, anticlockwise).
    painter->drawArc(circle, 90 * 16, -qRound(std::min(progress_, 1.0) * 360 * 16));
}
