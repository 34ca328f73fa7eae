#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The pressed-in edges of a well: inside a rounded rectangle as large as the
// item, a blurred dark outline shifted down-right and a blurred light outline
// shifted up-left, both cut to the shape, so the top-left edges look shaded
// and the bottom-right edges lit.
class WellShading : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    explicit WellShading(QQuickItem* parent = nullptr);

    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal value);

    void paint(QPainter* painter) override;

signals:
    void cornerRadiusChanged();

private:
    qreal cornerRadius_ = 12;
};
