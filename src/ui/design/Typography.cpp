/*
 * Turns an undefined or null QML name into an empty string for FontFaces.
 */
#include "ui/design/Typography.h"

QFont TypographyQml::font(const QVariant& name, qreal pixelSize) const {
    const QString text = name.isValid() && !name.isNull() ? name.toString() : QString();
    return FontFaces::font(text, pixelSize);
}
