#pragma once

#include "core/Calendar.h"
#include "session/SessionEngine.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ApplicationCatalogue;
class SessionEngine;

// The timer card's content for QML, worked out again whenever the engine's
// session or clock changes (TimerCard::content). Its buttons go to the engine,
// the pause button to the callback the presenter gives.
class TimerCardModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the session presenter")
    Q_PROPERTY(QVariantMap card READ card NOTIFY cardChanged)

public:
    TimerCardModel(ApplicationCatalogue& catalogue, std::function<Calendar()> calendar,
                   std::function<void()> onPause, QObject* parent = nullptr);

    void setEngine(SessionEngine* engine);
    QVariantMap card() const { return card_; }

    Q_INVOKABLE void act(); // the action button
    Q_INVOKABLE void openApp(const QString& appId);

signals:
    void cardChanged();

private:
    void refresh();

    ApplicationCatalogue& catalogue_;
    std::function<Calendar()> calendar_;
    std::function<void()> onPause_;
    QPointer<SessionEngine> engine_;
    QList<QMetaObject::Connection> connections_;
    QVariantMap card_;
};
