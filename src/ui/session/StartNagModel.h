#pragma once

#include "core/Calendar.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class SessionEngine;

// The start-nag card's content for QML (StartNag::content), worked out again
// whenever the engine's session or clock changes, and its two buttons, which
// go to the engine. Keeps no state of its own beyond that copy.
class StartNagModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A SessionEngine; anything else counts as none.
    Q_PROPERTY(QObject* engine READ engineObject WRITE setEngineObject NOTIFY engineChanged)
    Q_PROPERTY(QVariantMap card READ card NOTIFY cardChanged)

public:
    explicit StartNagModel(QObject* parent = nullptr);

    void setEngine(SessionEngine* engine);
    SessionEngine* engine() const { return engine_; }
    // The calendar the times are written in; the system's unless a test pins one.
    void setCalendar(std::function<Calendar()> calendar);
    QVariantMap card() const { return card_; }

    Q_INVOKABLE void start();    // START
    Q_INVOKABLE void moreTime(); // "Give me 5 more minutes"

signals:
    void engineChanged();
    void cardChanged();

private:
    QObject* engineObject() const;
    void setEngineObject(QObject* engine);
    void refresh();

    std::function<Calendar()> calendar_;
    QPointer<SessionEngine> engine_;
    QList<QMetaObject::Connection> connections_;
    QVariantMap card_;
};
