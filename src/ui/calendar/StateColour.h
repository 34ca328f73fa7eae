#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Two colours the calendar shares with the other screens: the amber with
// which the lock fills a held Esc, and the black backdrop behind the lock's
// card and over a running session's dims. Each is made once, on first use.
namespace StateColour {
const QColor& amber();    // "#B07A2A"
const QColor& backdrop(); // black at 32 %
} // namespace StateColour

// The same colours for QML: StateColour.amber, StateColour.backdrop.
class StateColourQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StateColour)
    QML_SINGLETON
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor backdrop READ backdrop CONSTANT)

public:
    using QObject::QObject;

    static QColor amber() { return StateColour::amber(); }
    static QColor backdrop() { return StateColour::backdrop(); }
};
