#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The settings screen's readings of typed text, for its fields.
class SettingsInput : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "HH:mm" for a typed time of day, or "" when it cannot be read.
    Q_INVOKABLE QString readClock(const QString& text) const;
    // Why a typed time cannot be read, or "".
    Q_INVOKABLE QString clockProblem(const QString& text) const;
};
