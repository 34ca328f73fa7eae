#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The blurred shadow of a rounded rectangle. Give it the shape's geometry
// (shapeX/Y/Width/Height, usually the shadowed item's); it draws the shadow
// moved by (offsetX, offsetY) and places itself so the blur has room. It is
// drawn as a nine-patch of one small shared tile (ShadowImages::shadowTile),
// so a card's shadow costs no image of the card's size.
class SoftShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal shapeX READ shapeX WRITE setShapeX NOTIFY geometryInputsChanged)
    Q_PROPERTY(qreal shapeY READ shapeY WRITE setShapeY NOTIFY geometryInputsChanged)
    Q_PROPERTY(qreal shapeWidth READ shapeWidth WRITE setShapeWidth NOTIFY geometryInputsChanged)
    Q_PROPERTY(qreal shapeHeight READ shapeHeight WRITE setShapeHeight NOTIFY geometryInputsChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY geometryInputsChanged)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY geometryInputsChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)

public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    qreal shapeX() const { return shapeX_; }
    qreal shapeY() const { return shapeY_; }
    qreal shapeWidth() const { return shapeWidth_; }
    qreal shapeHeight() const { return shapeHeight_; }
    qreal cornerRadius() const { return cornerRadius_; }
    qreal radius() const { return radius_; }
    qreal offsetX() const { return offsetX_; }
    qreal offsetY() const { return offsetY_; }
    QColor color() const { return color_; }

    void setShapeX(qreal value);
    void setShapeY(qreal value);
    void setShapeWidth(qreal value);
    void setShapeHeight(qreal value);
    void setCornerRadius(qreal value);
    void setRadius(qreal value);
    void setOffsetX(qreal value);
    void setOffsetY(qreal value);
    void setColor(const QColor& value);

signals:
    void geometryInputsChanged();
    void lookChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void place();
    bool setReal(qreal& field, qreal value, bool geometry);

    qreal shapeX_ = 0, shapeY_ = 0, shapeWidth_ = 0, shapeHeight_ = 0;
    qreal cornerRadius_ = 0, radius_ = 0, offsetX_ = 0, offsetY_ = 0;
    QColor color_ = Qt::black;
};
