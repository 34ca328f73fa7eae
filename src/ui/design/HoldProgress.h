#pragma once

#include "platform/Clock.h"
#include "ui/design/ClockSource.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The timing of a press-and-hold: press() starts a hold, checked every 50 ms
// against the clock, so progress follows the time actually held (a stalled
// thread makes it jump, never lag); reaching `seconds` ends the hold and
// emits completed() once. release() before then cancels it.
class HoldProgress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double seconds READ seconds WRITE setSeconds NOTIFY secondsChanged)
    Q_PROPERTY(ClockSource* clock READ clockSource WRITE setClockSource NOTIFY clockSourceChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool holding READ holding NOTIFY holdingChanged)
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY progressChanged)

public:
    explicit HoldProgress(QObject* parent = nullptr);

    double seconds() const { return seconds_; }
    void setSeconds(double seconds);
    ClockSource* clockSource() const { return source_; }
    void setClockSource(ClockSource* source);

    // From 0 to 1: the share of `seconds` held so far.
    double progress() const { return progress_; }
    bool holding() const { return timer_.isActive(); }
    // Whole seconds still to hold, rounded up.
    int remainingSeconds() const;

    // Starts the hold, or starts it again from now.
    Q_INVOKABLE void press();
    // Cancels a hold that has not completed.
    Q_INVOKABLE void release();

signals:
    void secondsChanged();
    void clockSourceChanged();
    void progressChanged();
    void holdingChanged();
    // The hold lasted `seconds`: the action should run.
    void completed();
    // The hold ended early; emitted just before the progress drops to 0.
    void cancelled();

private:
    Clock& clock();
    void tick();
    void setProgress(double progress);

    double seconds_ = 5.0;
    QPointer<ClockSource> source_;
    QDateTime start_;
    TimerHandle timer_;
    double progress_ = 0;
};
