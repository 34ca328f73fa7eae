#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

// Makes `name` ("de_DE") the process's default locale while the object
// lives, for tests that a machine in another language shows the same texts.
class DefaultLocale : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)

public:
    explicit DefaultLocale(QObject* parent = nullptr) : QObject(parent) {}
    ~DefaultLocale() override { QLocale::setDefault(previous_); }

    QString name() const { return QLocale().name(); }
    void setName(const QString& name) {
        QLocale::setDefault(QLocale(name));
        emit nameChanged();
    }

signals:
    void nameChanged();

private:
    QLocale previous_;
};
