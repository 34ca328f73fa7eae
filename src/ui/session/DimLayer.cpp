#include "ui/session/DimLayer.h"

#include <QPainter>
#include <QPainterPath>

DimLayer::DimLayer(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void DimLayer::setColor(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    emit colorChanged();
    update();
}

void DimLayer::setHoles(const QList<QRectF>& holes) {
    if (holes == holes_)
        return;
    holes_ = holes;
    emit holesChanged();
    update();
}

void DimLayer::paint(QPainter* painter) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(QRectF(0, 0, width(), height()));
    for (const QRectF& hole : std::as_const(holes_))
        path.addRect(hole);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->fillRect(QRectF(0, 0, width(), height()), Qt::transparent);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->fillPath(path, color_);
}
