#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class FakeClock;

// A Clock for QML items that time something. ClockSource {} is the system
// clock; tests give items a FakeClockSource and move its time by hand.
class ClockSource : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ClockSource(QObject* parent = nullptr);
    ~ClockSource() override;

    Clock& clock() { return *clock_; }

    // The system clock shared by items given no source.
    static Clock& systemClock();

protected:
    ClockSource(std::unique_ptr<Clock> clock, QObject* parent);

private:
    std::unique_ptr<Clock> clock_;
};

// A clock that stands still until advance() is called (for tests).
class FakeClockSource : public ClockSource {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FakeClockSource(QObject* parent = nullptr);

    // Moves time on, firing the timers that fall due on the way.
    Q_INVOKABLE void advance(int milliseconds);
    // Moves the time on without firing anything, as a stalled thread would see it.
    Q_INVOKABLE void jump(int milliseconds);

private:
    FakeClock& fake();
};
