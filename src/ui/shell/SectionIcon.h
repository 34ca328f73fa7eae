#pragma once

#include "ui/design/StrokedSymbol.h"

#include <QtQml/qqmlregistration.h>

// A sidebar row's line icon, drawn by name: "rectangle.stack", "calendar",
// "bell", "chart.bar" or "gearshape". An unknown name draws nothing.
class SectionIcon : public StrokedSymbol {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

public:
    explicit SectionIcon(QQuickItem* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& value);

    void paint(QPainter* painter) override;

signals:
    void nameChanged();

private:
    QString name_;
};
