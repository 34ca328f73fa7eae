#pragma once

#include "ui/calendar/StateColour.h"

#include <QColor>
#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QRegion>

// The dim over one screen: its whole area filled with the dim colour, the
// holes cut out by the even-odd rule (so where two holes overlap the overlap
// is dimmed again). Drawn as the few rectangles that rule leaves, by the
// scene graph itself: a hole that moves redraws only what changed, with no
// picture of the screen painted and uploaded again.
class DimLayer : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit DimLayer(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    const QList<QRectF>& holes() const { return holes_; }
    // Item coordinates; a list equal to the one held changes nothing.
    void setHoles(const QList<QRectF>& holes);

    // What is dimmed: the item's area with each hole taken out or put back
    // in turn (even-odd), in whole pixels.
    static QRegion dimmed(const QSizeF& size, const QList<QRectF>& holes);

signals:
    void colorChanged();
    void holesChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QColor color_ = StateColour::backdrop();
    QList<QRectF> holes_;
};
