#pragma once

#include <QIcon>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// An application's icon: a theme icon name or an absolute image path, drawn
// at the item's size; nothing when there is none.
class AppIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString iconName READ iconName WRITE setIconName NOTIFY iconNameChanged)
    // Whether the name gives an icon to draw.
    Q_PROPERTY(bool available READ available NOTIFY iconNameChanged)

public:
    explicit AppIcon(QQuickItem* parent = nullptr);

    QString iconName() const { return iconName_; }
    bool available() const { return !icon_.isNull(); }
    void setIconName(const QString& name);
    void paint(QPainter* painter) override;

signals:
    void iconNameChanged();

private:
    QString iconName_;
    QIcon icon_;
};
