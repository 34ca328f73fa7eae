#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Diagonal plum stripes, 8 wide and 8 apart, clipped to a rounded frame: a
// rest day in Sabbath mode.
class HatchedRect : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HatchedRect(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;
};
