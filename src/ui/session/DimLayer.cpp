/*
 * Fills an item with one colour except for its holes, as scene graph rectangles. The setters and a
 * size change only request a repaint; updatePaintNode() then works out the region with dimmed()
 * and matches the node's children to its rectangles.
 */
#include "ui/session/DimLayer.h"

#include <QQuickWindow>
#include <QSGNode>
#include <QSGRectangleNode>

DimLayer::DimLayer(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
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

void DimLayer::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QRegion DimLayer::dimmed(const QSizeF& size, const QList<QRectF>& holes) {
    const QRegion area(QRectF(QPointF(0, 0), size).toRect());
    QRegion region = area;
    // A hole reaching past the area adds its outer part here: on a width of 100, a hole from 90 to
    // 110 clears 90 to 100 and adds 100 to 110, which the final intersection drops.
    for (const QRectF& hole : holes)
        region = region.xored(hole.toRect());
    return region.intersected(area);
}

QSGNode* DimLayer::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    QQuickWindow* shownIn = window();
    if (shownIn == nullptr) {
        delete old;
        return nullptr;
    }
    QSGNode* root = old != nullptr ? old : new QSGNode;
    const QRegion region = dimmed(size(), holes_);
    // The rectangles kept are reused in order; the rest go or come.
    QSGNode* child = root->firstChild();
    for (const QRect& rect : region) {
        // The cast holds because this function appends nothing but rectangle nodes to the root.
        auto* node = static_cast<QSGRectangleNode*>(child);
        if (node == nullptr) {
            node = shownIn->createRectangleNode();
            root->appendChildNode(node);
        } else {
            child = child->nextSibling();
        }
        if (node->rect() != QRectF(rect))
            node->setRect(rect);
        if (node->color() != color_)
            node->setColor(color_);
    }
    // `child` now stands at the first node left over, or is null when all were used; its sibling
    // is read before the delete.
    while (child != nullptr) {
        QSGNode* next = child->nextSibling();
        root->removeChildNode(child);
        delete child;
        child = next;
    }
    return root;
}
