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
// session or clock changes (TimerCard::content). What moves every second (the
// clock and the end-of-rest ring) is apart from the rest, so a tick touches
// only what shows it and the card's lists are not made again. Its buttons go
// to the engine, the pause button to the callback the presenter gives.
class TimerCardModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the session presenter")
    Q_PROPERTY(QVariantMap card READ card NOTIFY cardChanged)
    Q_PROPERTY(QString clock READ clock NOTIFY tickChanged)
    Q_PROPERTY(double ringProgress READ ringProgress NOTIFY tickChanged)
    Q_PROPERTY(qint64 ringSeconds READ ringSeconds NOTIFY tickChanged)

public:
    TimerCardModel(ApplicationCatalogue& catalogue, std::function<Calendar()> calendar,
                   std::function<void()> onPause, QObject* parent = nullptr);

    void setEngine(SessionEngine* engine);
    QVariantMap card() const { return card_; }
    QString clock() const { return clock_; }
    double ringProgress() const { return ringProgress_; }
    qint64 ringSeconds() const { return ringSeconds_; }

    Q_INVOKABLE void act(); // the action button
    Q_INVOKABLE void openApp(const QString& appId);

signals:
    void cardChanged();
    void tickChanged();

private:
    void refresh();
    QVariantList shownApps(const QList<QString>& apps) const;

    ApplicationCatalogue& catalogue_;
    std::function<Calendar()> calendar_;
    std::function<void()> onPause_;
    QPointer<SessionEngine> engine_;
    QList<QMetaObject::Connection> connections_;
    QVariantMap card_;
    QString clock_;
    double ringProgress_ = 0;
    qint64 ringSeconds_ = 0;
};
