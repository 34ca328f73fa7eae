#pragma once

#include "core/Calendar.h"
#include "lock/LockVocabulary.h"
#include "platform/Clock.h"
#include "schedule/ResolvedOccurrence.h"
#include "schedule/ScheduleDraft.h"
#include "schedule/SessionOccurrence.h"
#include "schedule/SessionWindows.h"
#include "session/SessionRun.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class BrowserURLReading;
class EventLog;
class LockController;
class ModelContext;
class OccurrenceRecord;
class SessionPresenting;

// Runs the user's scheduled study sessions. Every 30 s, and whenever a
// schedule change is saved, it rescans the schedule (30 days back to 120
// ahead), names the session that comes next and asks the user to start the
// one that is due through the lock's start nag.
//
// Main thread only; one engine lives for the whole process. Time comes from
// the clock handed in and dates from the calendar asked for at every rescan,
// so a change of zone is followed. The lock controller's callbacks hold the
// engine weakly. Store writes are best effort: a failed fetch counts as
// nothing found and a failed save is ignored, and the state in memory goes
// ahead either way.
class SessionEngine final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(bool hasOpenRun READ hasOpenRun NOTIFY currentChanged)

public:
    // The session being nagged, run or paused.
    struct Current {
        SessionOccurrence occurrence; // its key names the record and the events
        SessionWindow window;
        QString name;
        SessionRun run;

        friend bool operator==(const Current&, const Current&) = default;
    };

    // An occurrence with its window and the name it shows.
    struct Entry {
        SessionOccurrence occurrence;
        SessionWindow window;
        QString name;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    using ResolvedMap = QHash<QString, ResolvedOccurrence>; // by occurrence key

    struct Collaborators {
        ModelContext& context;
        EventLog& events;
        LockController& lock;
        SessionPresenting& presenter;
        BrowserURLReading& browser;
        Clock& clock;
        // The calendar as it is now; the schedule is resolved in it.
        std::function<Calendar()> calendar;
    };

    static constexpr Clock::Duration rescanInterval{30000};
    // How far around the current time a rescan resolves the schedule.
    static constexpr qint64 secondsBack = 30 * 86400;
    static constexpr qint64 secondsAhead = 120 * 86400;

    // Installs the engine's callbacks in the lock controller; starts nothing.
    explicit SessionEngine(Collaborators collaborators, QObject* parent = nullptr);
    ~SessionEngine() override;

    // Rescans once and then every 30 s. Called once, after the lock controller started.
    void start();
    // Stops the rescans and closes the session windows; `current`, the
    // records and the lock stay as they are.
    void stop();
    bool isStarted() const { return scanTimer_.isActive(); }

    // A session is current and not finished: interrupts are held back.
    bool hasOpenRun() const;

    // The rescan: sets `now` and `next`, and begins the nag of the first open
    // occurrence whose start has come when no session is current.
    Q_INVOKABLE void refresh();

    // "Give me 5 more minutes": a new deadline five minutes from now, one more
    // reset on the run and the record, and a nagReset event.
    Q_INVOKABLE void resetNag();

    // The lock controller's callbacks.
    void sessionLockEngaged(LockKind kind);
    void sessionLockCleared(LockKind kind, ClearReason reason);

    // --- Lookups shared with starting, running and finishing a session ---

    // The stored schedule in the current calendar; empty when it cannot be loaded.
    ScheduleDraft loadDraft() const;
    // The schedule resolved around `around`; of two with one key the earlier in
    // resolved order wins.
    ResolvedMap upcomingOccurrences(const QDateTime& around) const;
    QList<SessionWindow> upcomingWindows(const QDateTime& around) const;
    // Keys of the occurrences finished as completed, expired or overridden.
    QSet<QString> finishedKeys() const;
    static std::optional<Entry> entry(const SessionWindow& window, const ResolvedMap& resolved);
    // The occurrence's record, made and inserted when there is none; its
    // deadline follows the window. Saves nothing.
    OccurrenceRecord* record(const SessionOccurrence& occurrence, const SessionWindow& window);
    // The occurrence's record or none; throws the fetch error.
    OccurrenceRecord* recordForKey(const QString& key) const;

    const std::optional<Current>& current() const { return current_; }
    const std::optional<Entry>& next() const { return next_; }
    QDateTime now() const { return now_; }

signals:
    void currentChanged();
    void nextChanged();
    void nowChanged();

private:
    void beginNag(const SessionOccurrence& occurrence, const SessionWindow& window,
                  const ResolvedOccurrence& resolved);
    OccurrenceRecord* recordOrNone(const QString& key) const;
    void saveIgnoringFailure();

    void setCurrent(const std::optional<Current>& current);
    void setNext(const std::optional<Entry>& next);
    void setNow(const QDateTime& now);

    ModelContext& context_;
    EventLog& events_;
    LockController& lock_;
    SessionPresenting& presenter_;
    [[maybe_unused]] BrowserURLReading& browser_; // for the site check of a running block
    Clock& clock_;
    std::function<Calendar()> calendar_;

    std::optional<Current> current_;
    std::optional<Entry> next_;
    QDateTime now_;

    TimerHandle scanTimer_;
    // A rescan the timer asked for, run on the next turn of the main loop.
    TimerHandle pendingScan_;
};
