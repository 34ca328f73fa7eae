#include "ui/design/SoftShadow.h"

#include "ui/design/ShadowImages.h"

#include <QPainter>

#include <cmath>

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

bool SoftShadow::setReal(qreal& field, qreal value, bool geometry) {
    if (qFuzzyCompare(field + 1.0, value + 1.0))
        return false;
    field = value;
    if (geometry) {
        place();
        emit geometryInputsChanged();
    } else {
        place();
        update();
        emit lookChanged();
    }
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

void SoftShadow::paint(QPainter* painter) {
    if (shapeWidth_ <= 0 || shapeHeight_ <= 0 || color_.alpha() == 0)
        return;
    const int margin = ShadowImages::spread(radius_);
    const qreal corner = std::min({cornerRadius_, shapeWidth_ / 2, shapeHeight_ / 2});
    const QImage tile = ShadowImages::shadowTile(corner, radius_, color_);
    const int border = 2 * margin + static_cast<int>(std::ceil(corner));
    ShadowImages::paintNinePatch(*painter, tile, QRectF(0, 0, width(), height()), border);
}
