#pragma once

#include "model/Category.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The detached copy of one category in the category editor; typing and
// picking a colour change only the copy.
class CategoryEdit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reminders page")
    Q_PROPERTY(bool isNew READ isNew CONSTANT)
    Q_PROPERTY(QString shortName READ shortName WRITE setShortName NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY changed)

public:
    static inline const QString defaultColor = QStringLiteral("#397097");

    // A new category; with `category`, a copy of that one.
    explicit CategoryEdit(Category* category = nullptr, QObject* parent = nullptr);

    Category* category() const { return category_; }
    bool isNew() const { return !isExisting_; }
    QString shortName() const { return shortName_; }
    void setShortName(const QString& v);
    QString name() const { return name_; }
    void setName(const QString& v);
    QString color() const { return color_; }
    void setColor(const QString& v);

signals:
    void changed();

private:
    QPointer<Category> category_;
    bool isExisting_ = false;
    QString shortName_;
    QString name_;
    QString color_ = defaultColor;
};
