#pragma once

#include "ui/design/StrokedSymbol.h"

#include <QtQml/qqmlregistration.h>

// The few line symbols the pickers draw ("calendar", "clock", "chevron.left",
// "chevron.right", "chevron.down", "checkmark"), sized like a glyph of
// `pointSize` and stroked in `color`, `lineWidth` wide (by default a seventh
// of the point size, at least 1.25).
class PickerSymbol : public StrokedSymbol {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(qreal pointSize READ pointSize WRITE setPointSize NOTIFY pointSizeChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)

public:
    explicit PickerSymbol(QQuickItem* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& value);
    qreal pointSize() const { return pointSize_; }
    void setPointSize(qreal value);
    qreal lineWidth() const;
    void setLineWidth(qreal value);

    void paint(QPainter* painter) override;

signals:
    void nameChanged();
    void pointSizeChanged();
    void lineWidthChanged();

private:
    QString name_;
    qreal pointSize_ = 12;
    qreal lineWidth_ = -1; // below zero: from the point size
};
