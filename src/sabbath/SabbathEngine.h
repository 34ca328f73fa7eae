#pragma once

#include "core/Calendar.h"
#include "lock/LockVocabulary.h"
#include "platform/Clock.h"
#include "values/EventKind.h"
#include "values/EventPayload.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class AppState;
class EventLog;
class LockController;
class ModelContext;

// The Sunday rest day. With Sabbath mode on, a one-second tick raises the
// Sabbath lock (the Lord's Day screen) and keeps it up, except during a short
// grace period, with its reminder cards, or for the rest of a day taken as an
// exception. Grace periods and exceptions are logged and kept in the state
// record, so a restart resumes them; a new day ends them.
//
// The tick runs every second only on a rest day not taken as an exception.
// Otherwise nothing it decides can change before the next day begins or the
// settings are saved (a save ticks on the next turn), so it sleeps until the
// day's end, looking again at least once a minute for a clock set by hand, a
// new time zone or time spent asleep.
//
// Main thread only. Time comes from the clock handed in; the engine's own
// arithmetic uses `now`, the time of the last tick. Every property notifies
// only when its value changes. Store failures are ignored: the phase still
// moves, and whatever could not be saved is undone.
class SabbathEngine final : public QObject {
    Q_OBJECT
    Q_PROPERTY(PhaseKind phase READ phaseKind NOTIFY phaseChanged)
    Q_PROPERTY(QVariant graceEnds READ graceEndsValue NOTIFY phaseChanged)
    Q_PROPERTY(qint64 graceMinutes READ graceMinutes NOTIFY phaseChanged)
    Q_PROPERTY(double graceRemaining READ graceRemaining NOTIFY graceRemainingChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(bool reminderVisible READ reminderVisible NOTIFY reminderVisibleChanged)
    Q_PROPERTY(bool reminderIsFinal READ reminderIsFinal NOTIFY reminderIsFinalChanged)
    Q_PROPERTY(QVariant lastReminderAt READ lastReminderAtValue NOTIFY lastReminderAtChanged)
    Q_PROPERTY(bool ticking READ ticking NOTIFY tickingChanged)
    Q_PROPERTY(QString dayKey READ dayKeyText NOTIFY dayKeyChanged)

public:
    enum class PhaseKind { grace, off, disclaimer, exception };
    Q_ENUM(PhaseKind)

    // Where the rest day stands; only `grace` carries its end and length.
    struct Phase {
        PhaseKind kind = PhaseKind::off;
        QDateTime ends;
        qint64 minutes = 0;

        static Phase grace(const QDateTime& ends, qint64 minutes) {
            return {PhaseKind::grace, ends, minutes};
        }
        static Phase off() { return {}; }
        static Phase disclaimer() { return {PhaseKind::disclaimer, {}, 0}; }
        static Phase exception() { return {PhaseKind::exception, {}, 0}; }

        friend bool operator==(const Phase& a, const Phase& b) {
            if (a.kind != b.kind)
                return false;
            return a.kind != PhaseKind::grace || (a.ends == b.ends && a.minutes == b.minutes);
        }
    };

    static constexpr Clock::Duration tickInterval{1000};
    // The longest sleep between ticks outside a rest day.
    static constexpr Clock::Duration restingInterval{60'000};
    // A regular reminder card comes every this many seconds of a grace period…
    static constexpr qint64 reminderIntervalSeconds = 900;
    // …and the final one, which cannot be dismissed, when this many remain.
    static constexpr qint64 finalStretchSeconds = 300;

    struct Collaborators {
        ModelContext& context;
        EventLog& events;
        LockController& lock;
        Clock& clock;
        // The calendar as it is now, asked at every tick, so a change of time
        // zone moves the day. The application passes Calendar::system.
        std::function<Calendar()> calendar;
        // The "treat today as Sunday" debug switch ("tessilor.debugSunday" in
        // the user's preferences); none counts as off.
        std::function<bool()> debugSunday;
    };

    // Starts nothing: the shell calls start() once launching has finished.
    explicit SabbathEngine(Collaborators collaborators, QObject* parent = nullptr);
    ~SabbathEngine() override;

    // Starts the tick and ticks once at once.
    void start();
    // Stops the tick and hides the reminder card.
    void stop();
    // One step: follows the day, raises or ends the Sabbath lock, ends a grace
    // period that ran out and shows its reminder cards. The debug switch calls
    // it at once so a change takes effect without waiting for the tick.
    Q_INVOKABLE void tick();

    // Sabbath mode is on and today (or the debug switch) makes it Sunday.
    bool isSabbathToday() const;
    // Question locks are held back: a rest day not taken as an exception.
    bool suppressesInterrupts() const;

    // Lets the user out for `minutes`, stored and logged; ends the Sabbath lock.
    Q_INVOKABLE void startGrace(qint64 minutes);
    // Takes the rest of today as an exception with the user's reason, stored
    // and logged; ends the Sabbath lock. The reason is checked by the screen.
    Q_INVOKABLE void takeException(const QString& reason);
    // The lock controller's report of a cleared nag-type lock: an Esc hold or
    // an override of the Lord's Day screen lasts only until the next tick.
    void lockCleared(LockKind kind, ClearReason reason);

    Q_INVOKABLE void hideReminder();
    // Hides the card unless it is the final one, which stays to the end.
    Q_INVOKABLE void dismissReminder();

    const Phase& phase() const { return phase_; }
    PhaseKind phaseKind() const { return phase_.kind; }
    std::optional<QDateTime> graceEnds() const;
    qint64 graceMinutes() const;
    // Seconds left of a running grace period at `now`, never below 0.
    double graceRemaining() const;
    QDateTime now() const { return now_; }
    bool reminderVisible() const { return reminderVisible_; }
    bool reminderIsFinal() const { return reminderIsFinal_; }
    const std::optional<QDateTime>& lastReminderAt() const { return lastReminderAt_; }
    bool ticking() const { return ticking_; }
    // The tick runs every second (a rest day); otherwise it sleeps.
    bool tickingEverySecond() const { return cadence_ == Cadence::everySecond; }
    const std::optional<QString>& dayKey() const { return dayKey_; }

    QVariant graceEndsValue() const;
    QVariant lastReminderAtValue() const;
    QString dayKeyText() const { return dayKey_.value_or(QString()); }

    // The key of the day an instant falls on: the start of that day in UTC,
    // as text. Only ever compared for equality.
    static QString dayKeyOf(const QDateTime& instant, const Calendar& calendar);

signals:
    void phaseChanged();
    void graceRemainingChanged();
    void nowChanged();
    void reminderVisibleChanged();
    void reminderIsFinalChanged();
    void lastReminderAtChanged();
    void tickingChanged();
    void dayKeyChanged();
    // A card was shown, or shown again: its window comes to the front.
    void reminderShown();

private:
    // One pass of tick(); true when it restored a phase and must run again.
    bool step();
    // Sets the next tick: every second on a rest day, else every
    // `restingInterval` and, from the last interval before it, at the day's end.
    void scheduleTick();
    enum class Cadence { stopped, everySecond, resting, atDayEnd };
    void followDay(const Calendar& calendar);
    void stepGrace();
    bool restore(const Calendar& calendar);
    void clearPersisted();
    void showDisclaimer();
    void showReminder(bool final);
    void endSabbathLock();
    // The state record, or none when it cannot be fetched.
    AppState* fetchState() const;
    // Writes the changes made by `change` to the state record and logs one
    // event, together; a failure undoes both.
    void storeAndLog(const std::function<void(AppState&)>& change, EventKind kind,
                     const std::optional<QString>& reason, const EventPayload& payload);

    void setPhase(const Phase& phase);
    void setNow(const QDateTime& now);
    void setReminderVisible(bool visible);
    void setReminderIsFinal(bool final);
    void setLastReminderAt(const std::optional<QDateTime>& at);
    void setTicking(bool ticking);
    void setDayKey(const QString& key);
    void updateGraceRemaining();

    ModelContext& context_;
    EventLog& events_;
    LockController& lock_;
    Clock& clock_;
    std::function<Calendar()> calendar_;
    std::function<bool()> debugSunday_;

    Phase phase_;
    QDateTime now_;
    bool reminderVisible_ = false;
    bool reminderIsFinal_ = false;
    std::optional<QDateTime> lastReminderAt_;
    std::optional<QString> dayKey_;
    bool ticking_ = false;
    double graceRemaining_ = 0;
    TimerHandle ticker_;
    Cadence cadence_ = Cadence::stopped;
    TimerHandle pendingTick_;
    QMetaObject::Connection settingsSaved_;
};
