#pragma once

#include "ui/calendar/StateColour.h"

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QRectF>

// The dim over one screen: its whole area filled with the dim colour, the
// holes cut out by the even-odd rule (so where two holes overlap the overlap
// is dimmed again). Repaints only when the holes change.
class DimLayer : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit DimLayer(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    const QList<QRectF>& holes() const { return holes_; }
    // Item coordinates; a list equal to the one held changes nothing.
    void setHoles(const QList<QRectF>& holes);

    void paint(QPainter* painter) override;

signals:
    void colorChanged();
    void holesChanged();

private:
    QColor color_ = StateColour::backdrop();
    QList<QRectF> holes_;
};
