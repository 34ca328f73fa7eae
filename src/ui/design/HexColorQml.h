#pragma once

#include "core/HexColor.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The hexadecimal colour reading for QML: Hex.color("#397097"), and
// Hex.color("#A3AAB9", 0.45) for the same colour at an opacity.
class HexColorQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Hex)
    QML_SINGLETON

public:
    explicit HexColorQml(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QColor color(const QString& text) const { return HexColor::fromHex(text); }
    Q_INVOKABLE QColor color(const QString& text, qreal opacity) const {
        QColor colour = HexColor::fromHex(text);
        colour.setAlphaF(static_cast<float>(qBound<qreal>(0.0, opacity, 1.0)));
        return colour;
    }
};
