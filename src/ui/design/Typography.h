#pragma once

#include "start/FontFaces.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Typography for QML: Typography.font(name, size), Typography.rounded(size),
// Typography.promptFamily.
class TypographyQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Typography)
    QML_SINGLETON
    Q_PROPERTY(QString promptFamily READ promptFamily CONSTANT)

public:
    explicit TypographyQml(QObject* parent = nullptr) : QObject(parent) {}

    QString promptFamily() const { return FontFaces::promptFamily; }
    // `name` may be undefined or null (no name).
    Q_INVOKABLE QFont font(const QVariant& name, qreal pixelSize) const;
    Q_INVOKABLE QFont rounded(qreal pixelSize) const { return FontFaces::rounded(pixelSize); }
};
