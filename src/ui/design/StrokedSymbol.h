#pragma once

#include <QColor>
#include <QQuickPaintedItem>

class QPainter;

// A small line drawing painted by QPainter. Unlike a QML Canvas, it draws
// itself again whenever its window's scene graph is made anew (a view moved
// into another window, a window drawn offscreen before it shows), so it never
// comes back blank.
class StrokedSymbol : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit StrokedSymbol(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& value);

signals:
    void colorChanged();

protected:
    // A pen of `width` in the item's colour, with round caps and joins.
    QPen pen(qreal width) const;

private:
    QColor color_ = Qt::black;
};
