#include "ui/design/SoftShadow.h"

#include "ui/design/ShadowImages.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGTexture>

#include <cmath>
#include <memory>

namespace {

// Image nodes over one texture of the shared tile, which this node owns, and a
// fill for the middle.
class NinePatchNode final : public QSGNode {
public:
    QImage tile; // what the texture was made from
    std::unique_ptr<QSGTexture> texture;
    QSGRectangleNode* middle = nullptr; // the first child, then the image nodes
};

} // namespace

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

bool SoftShadow::setReal(qreal& field, qreal value, bool geometry) {
    if (qFuzzyCompare(field + 1.0, value + 1.0))
        return false;
    field = value;
    place();
    update();
    if (geometry)
        emit geometryInputsChanged();
    else
        emit lookChanged();
    return true;
}

void SoftShadow::setShapeX(qreal value) { setReal(shapeX_, value, true); }
void SoftShadow::setShapeY(qreal value) { setReal(shapeY_, value, true); }
void SoftShadow::setShapeWidth(qreal value) { setReal(shapeWidth_, value, true); }
void SoftShadow::setShapeHeight(qreal value) { setReal(shapeHeight_, value, true); }
void SoftShadow::setCornerRadius(qreal value) { setReal(cornerRadius_, value, false); }
void SoftShadow::setRadius(qreal value) { setReal(radius_, value, false); }
void SoftShadow::setOffsetX(qreal value) { setReal(offsetX_, value, true); }
void SoftShadow::setOffsetY(qreal value) { setReal(offsetY_, value, true); }

void SoftShadow::setColor(const QColor& value) {
    if (color_ == value)
        return;
    color_ = value;
    update();
    emit lookChanged();
}

void SoftShadow::place() {
    const int margin = ShadowImages::spread(radius_);
    setX(shapeX_ + offsetX_ - margin);
    setY(shapeY_ + offsetY_ - margin);
    setWidth(std::max<qreal>(0, shapeWidth_) + 2 * margin);
    setHeight(std::max<qreal>(0, shapeHeight_) + 2 * margin);
}

void SoftShadow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* SoftShadow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<NinePatchNode*>(old);
    if (shapeWidth_ <= 0 || shapeHeight_ <= 0 || color_.alpha() == 0 || window() == nullptr) {
        delete node;
        return nullptr;
    }
    const int margin = ShadowImages::spread(radius_);
    const qreal corner = std::min({cornerRadius_, shapeWidth_ / 2, shapeHeight_ / 2});
    const QImage tile = ShadowImages::shadowTile(corner, radius_, color_);
    const int border = 2 * margin + static_cast<int>(std::ceil(corner));
    const QList<ShadowImages::Patch> patches =
        ShadowImages::ninePatch(tile.width(), QRectF(0, 0, width(), height()), border);

    if (node == nullptr) {
        node = new NinePatchNode;
        // The middle is one colour: a plain fill draws it far quicker than a
        // stretched image.
        node->middle = window()->createRectangleNode();
        node->middle->setFlag(QSGNode::OwnedByParent);
        node->appendChildNode(node->middle);
    }
    // The image nodes hold the texture they were given until they get the new
    // one, and the renderer reads it on every change, so the old one goes last.
    std::unique_ptr<QSGTexture> retired;
    if (!node->texture || node->tile.cacheKey() != tile.cacheKey()) {
        node->tile = tile;
        retired = std::move(node->texture);
        node->texture.reset(window()->createTextureFromImage(tile, QQuickWindow::TextureHasAlphaChannel));
        node->texture->setFiltering(QSGTexture::Linear);
        node->middle->setColor(QColor::fromRgba(qUnpremultiply(tile.pixel(border, border))));
    }
    const QRectF middle(border, border, tile.width() - 2 * border, tile.height() - 2 * border);
    node->middle->setRect(QRectF());
    QList<QSGImageNode*> images;
    for (QSGNode* child = node->middle->nextSibling(); child != nullptr; child = child->nextSibling())
        images.append(static_cast<QSGImageNode*>(child));
    qsizetype used = 0;
    for (const ShadowImages::Patch& patch : patches) {
        if (patch.from == middle) {
            node->middle->setRect(patch.to);
            continue;
        }
        if (used == images.size()) {
            QSGImageNode* image = window()->createImageNode();
            image->setFlag(QSGNode::OwnedByParent);
            image->setFiltering(QSGTexture::Linear);
            // The renderer reads the texture of a node as soon as it is added.
            image->setTexture(node->texture.get());
            node->appendChildNode(image);
            images.append(image);
        }
        QSGImageNode* image = images[used++];
        image->setTexture(node->texture.get());
        image->setSourceRect(patch.from);
        image->setRect(patch.to);
    }
    while (images.size() > used)
        delete images.takeLast(); // a node leaves its parent as it goes
    return node;
}
