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
    emit iconNameChanged();
    update();
}

void AppIcon::paint(QPainter* painter) {
    if (iconName_.isEmpty())
        return;
    const QIcon icon = QDir::isAbsolutePath(iconName_) ? QIcon(iconName_) : QIcon::fromTheme(iconName_);
    if (icon.isNull())
        return;
    const QRect area(0, 0, int(width()), int(height()));
    icon.paint(painter, area);
}
