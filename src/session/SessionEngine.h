#pragma once

#include "core/Calendar.h"
#include "lock/LockVocabulary.h"
#include "platform/Clock.h"
#include "schedule/ResolvedOccurrence.h"
#include "schedule/ScheduleDraft.h"
#include "schedule/SessionOccurrence.h"
#include "schedule/SessionWindows.h"
#include "session/SessionRun.h"
#include "values/EventKind.h"
#include "values/EventPayload.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class AppIdentity;
class BlockRecord;
class BrowserURLReading;
class EventLog;
class LockController;
class ModelContext;
class OccurrenceRecord;
class SessionPresenting;
class SystemProbing;
class SystemSignals;
struct SiteCover;

// Runs the user's scheduled study sessions. Every 30 s, and whenever a
// schedule change is saved, it rescans the schedule (30 days back to 120
// ahead), expires the sessions whose start window closed, names the session
// that comes next and asks the user to start the one that is due through the
// lock's start nag. A started session is driven once a second: its blocks
// advance, each closed block is recorded, and during a work block the
// presentation keeps the other applications dimmed and hidden and covers a
// browser tab the block does not allow.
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
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY nextChanged)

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

    // One of today's sessions as the tray's menu lists it.
    struct TodayRow {
        // passedOver: not started, its window closed, and not counted as missed.
        enum class Status { done, active, upcoming, expired, passedOver };

        QString id; // the occurrence key
        QString name;
        qint64 minutes = 0;
        Status status = Status::upcoming;
        QString detail;

        friend bool operator==(const TodayRow&, const TodayRow&) = default;
    };

    // What ending the session early gives up: (title, minutes) per work block.
    using OverrideRows = QList<std::pair<QString, qint64>>;

    struct Collaborators {
        ModelContext& context;
        EventLog& events;
        LockController& lock;
        SessionPresenting& presenter;
        BrowserURLReading& browser;
        // The front application, for the site check.
        SystemProbing& probes;
        // Matches stored application ids with the desktop's.
        AppIdentity& identity;
        // Another application came to the front: the site check runs again.
        SystemSignals& systemSignals;
        Clock& clock;
        // The calendar as it is now; the schedule is resolved in it.
        std::function<Calendar()> calendar;
    };

    static constexpr Clock::Duration rescanInterval{30000};
    static constexpr Clock::Duration tickInterval{1000};
    // How far around the current time a rescan resolves the schedule.
    static constexpr qint64 secondsBack = 30 * 86400;
    static constexpr qint64 secondsAhead = 120 * 86400;

    // Installs the engine's callbacks in the lock controller; starts nothing.
    explicit SessionEngine(Collaborators collaborators, QObject* parent = nullptr);
    ~SessionEngine() override;

    // Takes up a run the last process left, rescans once and then every
    // 30 s. Called once, after the lock controller started.
    void start();
    // Stops the rescans and closes the session windows; `current`, the
    // records and the lock stay as they are.
    void stop();
    bool isStarted() const { return scanTimer_.isActive(); }

    // A session is current and not finished: interrupts are held back.
    bool hasOpenRun() const;
    bool hasCurrent() const { return current_.has_value(); }
    bool hasNext() const { return next_.has_value(); }

    // The rescan: sets `now` and `next`, and begins the nag of the first open
    // occurrence whose start has come when no session is current.
    Q_INVOKABLE void refresh();

    // "Give me 5 more minutes": a new deadline five minutes from now, one more
    // reset on the run and the record, and a nagReset event.
    Q_INVOKABLE void resetNag();

    // The lock controller's callbacks.
    void sessionLockEngaged(LockKind kind);
    void sessionLockCleared(LockKind kind, ClearReason reason);

    // --- Starting and running ---

    // Starts the current session, or `next` when none is current (the menu's
    // "start now"). Refused once the start window has closed.
    Q_INVOKABLE void startSession();
    // Whether the menu may start `next` now: no session is current. `next` may
    // lie on a later day; it is always an occurrence that has not run.
    bool offersNext() const;
    // The 1 s ticker; one tick runs at once. Stops itself once no session is current.
    void startTicker();
    bool isTicking() const { return ticker_.isActive(); }
    void tick();
    // Shows the current block, with the lockdown of a running work block.
    void applyBlockLockdown();
    // The block's allowed applications, then the always-allowed ones, without repeats.
    QList<QString> lockdown(const SessionBlock& block) const;
    // Dims, holds the focus and covers the browser tab as the front
    // application and the current work block say.
    void checkSite();
    // Brings forward (or launches) an application the current block allows.
    Q_INVOKABLE void openAllowedApp(const QString& bundleID);

    // --- Pauses and rests ---

    Q_INVOKABLE void pause(qint64 minutes, const QString& reason);
    Q_INVOKABLE void resume();
    Q_INVOKABLE void endRestEarly();

    // --- Block records, early end and finish ---

    // Inserts the block's record and logs blockCompleted; saves nothing.
    void recordBlock(const BlockAccount& account, const SessionOccurrence& occurrence,
                     const QDateTime& at);
    // Ends the occurrence as completed, expired or overridden, once; takes the
    // session down when it is the current one.
    void finish(const SessionOccurrence& occurrence, const SessionWindow& window,
                const SessionRun& run, const QList<BlockAccount>& accounts,
                SessionStatus status, const QDateTime& at);
    OverrideRows overrideRows() const;
    // Ends the current session with the user's reason: a nag is skipped, a
    // running or paused session finished as overridden.
    void endEarly(const std::optional<QString>& reason);

    // --- After a restart ---

    // Takes up the run of the latest resolvable open record. An open record
    // whose session is gone is left as it was: it is never counted as missed.
    void restore();
    static BlockAccount accountFromRecord(const BlockRecord& record,
                                          const QList<SessionBlock>& blocks);

    // --- Today's sessions for the menu ---

    // The sessions starting on the day of `now` (the clock's time when none).
    QList<TodayRow> todayRows(const std::optional<QDateTime>& now, const Calendar& calendar) const;
    static QString todayBlockText(const SessionBlock& block, qint64 blockCount);

    // --- Lookups shared with starting, running and finishing a session ---

    // The stored schedule in the current calendar; empty when it cannot be loaded.
    ScheduleDraft loadDraft() const;
    // The schedule resolved around `around`; of two with one key the earlier in
    // resolved order wins.
    ResolvedMap upcomingOccurrences(const QDateTime& around) const;
    QList<SessionWindow> upcomingWindows(const QDateTime& around) const;
    // Keys of the occurrences finished as completed, expired or overridden.
    QSet<QString> finishedKeys() const;
    // Keys of the occurrences that have not run and were passed over: started
    // before their session was saved, or their start window closed by an edit.
    // Nagged and offered while their window is open, like any other, but never
    // expired or counted as missed.
    QSet<QString> passedOverKeys() const;
    // The mark: a record that has not run, given an end when it was passed over.
    static bool isPassedOver(const OccurrenceRecord& record);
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
    // Marks the past occurrences of sessions saved since the last rescan as passed over.
    void passOverNewSessions(const ScheduleDraft& draft, const QList<SessionWindow>& windows,
                             const QDateTime& now);
    // Passes over the occurrences whose window closed through a change of the
    // schedule since the last rescan, not through the time passing; one moved
    // on past the moment it was passed over is due, and counted, again.
    void passOverEdits(const QList<SessionWindow>& open, const QDateTime& now);
    // A passed-over occurrence is not expired; its nag, if any, just ends.
    void expireClosedWindows(const QList<SessionWindow>& open, const ResolvedMap& resolved,
                             const QSet<QString>& passedOver, const QDateTime& now);
    OccurrenceRecord* recordOrNone(const QString& key) const;
    // Runs one operation's store changes as a unit: saved whole, or undone
    // whole, so nothing the engine leaves behind can make later saves fail.
    void commitChanges(const std::function<void()>& changes);
    void appendIgnoringFailure(EventKind kind, const std::optional<QString>& reason,
                               const EventPayload& payload, const QDateTime& at);
    // finish's store changes; false when the occurrence was finished before.
    bool writeFinish(const SessionOccurrence& occurrence, const SessionWindow& window,
                     const SessionRun& run, const QList<BlockAccount>& accounts,
                     SessionStatus status, const QDateTime& at);
    // Drops the current session, its ticker, its windows and its nag lock.
    void takeDown(const QDateTime& at);
    void stopTicker();
    void scheduleSiteCheck();
    // Hands the presenter the cover, remembering which window it is over.
    void showCover(const std::optional<SiteCover>& cover);
    // Whether a stored id in `stored` names the application `appId`.
    bool listsApp(const QList<QString>& stored, const QString& appId) const;
    // The current block when the run's position lies inside its blocks.
    std::optional<SessionBlock> currentBlock() const;

    struct Restorable;
    static std::optional<Restorable> resolveOpenRecord(OccurrenceRecord& record,
                                                       const ScheduleDraft& draft,
                                                       const ResolvedMap& resolved);
    static ResolvedMap resolveAround(const ScheduleDraft& draft, const QDateTime& around);
    std::optional<TodayRow> todayRow(const SessionWindow& window, const ResolvedMap& resolved,
                                     const OccurrenceRecord* stored, const QDateTime& now,
                                     const Calendar& calendar) const;

    void setCurrent(const std::optional<Current>& current);
    void setNext(const std::optional<Entry>& next);
    void setNow(const QDateTime& now);

    ModelContext& context_;
    EventLog& events_;
    LockController& lock_;
    SessionPresenting& presenter_;
    BrowserURLReading& browser_;
    SystemProbing& probes_;
    AppIdentity& identity_;
    SystemSignals& systemSignals_;
    Clock& clock_;
    std::function<Calendar()> calendar_;

    std::optional<Current> current_;
    std::optional<quint64> coveredWindow_; // the window of the last cover handed out
    std::optional<Entry> next_;
    // The sessions the rescans have seen; none before the first, which takes
    // every stored session as planned before its occurrences.
    std::optional<QSet<QString>> knownSessions_;
    // The deadlines of the windows still open at the last rescan, by key; none
    // before the first.
    std::optional<QHash<QString, std::optional<QDateTime>>> openAtLastScan_;
    QDateTime now_;

    TimerHandle scanTimer_;
    // A rescan the timer asked for, run on the next turn of the main loop.
    TimerHandle pendingScan_;
    TimerHandle ticker_;
    TimerHandle pendingTick_;
    // A site check an activation asked for, run on the next turn.
    TimerHandle pendingSiteCheck_;
    QMetaObject::Connection activationObserver_;
};
