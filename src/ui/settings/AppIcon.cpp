/*
 * Looks the icon up once when the name changes and keeps it, so painting only draws.
 */
#include "ui/settings/AppIcon.h"

#include <QDir>
#include <QIcon>
#include <QPainter>

AppIcon::AppIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void AppIcon::setIconName(const QString& name) {
    if (iconName_ == name)
        return;
    iconName_ = name;
    if (name.isEmpty())
        icon_ = QIcon();
    else
        icon_ = QDir::isAbsolutePath(name) ? QIcon(name) : QIcon::fromTheme(name);
    emit iconNameChanged();
    update();
}

void AppIcon::paint(QPainter* painter) {
    if (icon_.isNull())
        return;
    icon_.paint(painter, QRect(0, 0, int(width()), int(height())));
}
