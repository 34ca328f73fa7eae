/*
 * Exposes the rest-day texts to QML as a singleton that keeps no state of its own and forwards its
 * calls to the namespace functions.
 */
#pragma once

#include "ui/restday/RestDayText.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// RestDayText for QML, in the machine's calendar and the user's locale.
class RestDayTextQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(RestDayText)
    QML_SINGLETON

public:
    explicit RestDayTextQml(QObject* parent = nullptr) : QObject(parent) {}

    // Calendar and locale are fetched anew on each call, so nothing is kept here from one header
    // to the next.
    Q_INVOKABLE QString header(const QDateTime& now) const {
        return RestDayText::header(now, Calendar::system(), LocalFormat::user());
    }
    Q_INVOKABLE QString countdown(double remainingSeconds, bool final) const {
        return RestDayText::countdown(remainingSeconds, final);
    }
    Q_INVOKABLE QString graceMessage(qint64 graceMinutes, double remainingSeconds) const {
        return RestDayText::graceMessage(graceMinutes, remainingSeconds);
    }
};
