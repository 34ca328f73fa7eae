/*
 * Forwards to the core CountText function, so QML and C++ word their counts alike; the object
 * keeps no state of its own.
 */
#pragma once

#include "core/CountText.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// CountText for QML: CountText.counted(2, "day") is "2 days".
class CountTextQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CountText)
    QML_SINGLETON

public:
    explicit CountTextQml(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString counted(qint64 count, const QString& noun) const {
        return CountText::counted(count, noun);
    }
};
