#pragma once

#include "core/Calendar.h"
#include "core/GuardedCallback.h"
#include "lock/EngageConditions.h"
#include "lock/LockStateMachine.h"
#include "lock/LockVocabulary.h"
#include "platform/Clock.h"
#include "quiz/QuizSession.h"
#include "values/EventKind.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <memory>
#include <optional>

class AppIdentity;
class EventLog;
class KeyboardCapture;
class ModelContext;
class OverlayPresenting;
class PresentationOptions;
class SystemProbing;
class SystemSignals;

// The one owner of the lock's phase. It decides when a question lock falls
// due (every 15 s, and at once when the machine wakes or the screen unlocks),
// arms locks of every kind, retries every 2 s until nothing holds an armed
// lock back, engages it over every screen with the presentation and the
// keyboard taken, steps aside while a call application shows a window, and
// clears it, moving the ladder and setting the next interrupt time.
//
// Main thread only. Every timer comes from the clock handed in; the engage
// retry lives only while a lock is armed and the pass-through watch only
// while one is engaged. Callbacks may call back into the controller.
class LockController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phaseName READ phaseName NOTIFY phaseChanged)
    Q_PROPERTY(QString lockKind READ lockKindName NOTIFY phaseChanged)
    Q_PROPERTY(QDateTime phaseSince READ phaseSince NOTIFY phaseChanged)
    Q_PROPERTY(QStringList blockerTexts READ blockerTexts NOTIFY blockersChanged)
    Q_PROPERTY(bool eventTapRunning READ eventTapRunning NOTIFY eventTapRunningChanged)
    Q_PROPERTY(bool suspendedForPassThrough READ suspendedForPassThrough NOTIFY
                   suspendedForPassThroughChanged)
    Q_PROPERTY(QuizSession* session READ session NOTIFY sessionChanged)
    Q_PROPERTY(bool inOffTime READ inOffTime NOTIFY inOffTimeChanged)

public:
    static constexpr Clock::Duration dueCheckInterval{15000};
    static constexpr Clock::Duration engageRetryInterval{2000};
    static constexpr Clock::Duration passThroughInterval{2000};
    // How often a lock that is up without the keyboard tries to take it again.
    static constexpr Clock::Duration captureRetryInterval{1000};
    // How long a cleared question session outlives its lock, so the lock
    // screen can fade out over it.
    static constexpr Clock::Duration sessionRetirement{1000};

    // Makes the question session of a question lock, drawing nothing yet.
    using QuizSessionFactory = std::function<std::unique_ptr<QuizSession>()>;

    struct Collaborators {
        ModelContext& context;
        EventLog& events;
        Clock& clock;
        // The calendar as it is now, asked at every reading of off-time
        // blocks, so a change of time zone counts at once.
        std::function<Calendar()> calendar;
        SystemProbing& probes;
        AppIdentity& identity; // matches the front application with the call apps
        SystemSignals& systemSignals;
        OverlayPresenting& overlay;
        PresentationOptions& presentation;
        KeyboardCapture& tap;
        QuizSessionFactory makeSession;
    };

    // Starts nothing; the shell installs the callbacks and then calls start().
    explicit LockController(Collaborators collaborators, QObject* parent = nullptr);
    ~LockController() override;

    // Runs the due check and the off-time tick once, starts the due timer and
    // listens for wake, unlock and activation.
    void start();
    // Stops every timer and stops listening; the phase and a shown lock stay.
    void stop();

    // The due check of question locks.
    void checkInterruptDue(const QDateTime& now);
    // Logs offTimeBlock when an off-time block begins.
    void updateOffTime(const QDateTime& now);
    // Some enabled deck has a card outside the units not yet started.
    Q_INVOKABLE bool hasAskableCards();
    // Arms a lock of this kind when idle and starts waiting for a pause.
    void fireDue(LockKind kind, const QDateTime& at);
    // Evaluates an armed lock once: stores its blockers, reports a missing
    // capability, or engages it.
    void evaluateEngage(const QDateTime& at);
    EngagePolicy policyFromSettings();
    // Drops an armed question lock (a session or rest day begins).
    void cancelArmedInterrupt();
    // Drops an armed nag, or clears an engaged nag as answered.
    void endSessionLock(const QDateTime& at);
    // Every clearing event enters here; the reason reaches only the log.
    void send(const LockEvent& event, const std::optional<QString>& reason = std::nullopt);
    // One check whether a call application's window should let the lock step aside.
    void passThroughCheck();

    // Installed by the shell; each does nothing once `owner` is gone.
    void setInterruptsSuppressed(QObject* owner, std::function<bool()> callback);
    void setOnSessionLockEngaged(QObject* owner, std::function<void(LockKind)> callback);
    void setOnSessionLockCleared(QObject* owner,
                                 std::function<void(LockKind, ClearReason)> callback);
    // Runs after every change of phase, and after every send.
    void setOnPhaseChanged(QObject* owner, std::function<void()> callback);
    void setOnAccessibilityMissing(QObject* owner, std::function<void()> callback);

    const LockPhase& phase() const { return phase_; }
    const QList<EngageBlocker>& blockers() const { return blockers_; }
    bool eventTapRunning() const { return eventTapRunning_; }
    bool suspendedForPassThrough() const { return suspendedForPassThrough_; }
    QuizSession* session() const { return session_.get(); }
    bool inOffTime() const { return inOffTime_; }
    bool deferredForPermission() const { return deferredForPermission_; }
    bool isStarted() const { return dueTimer_.isActive(); }
    bool engageRetryRunning() const { return engageTimer_.isActive(); }
    bool passThroughWatchRunning() const { return passThroughTimer_.isActive(); }
    bool captureRetryRunning() const { return captureRetryTimer_.isActive(); }

    QString phaseName() const;
    QString lockKindName() const;
    QDateTime phaseSince() const { return phase_.since; }
    QStringList blockerTexts() const;

signals:
    void phaseChanged();
    void blockersChanged();
    void eventTapRunningChanged();
    void suspendedForPassThroughChanged();
    void sessionChanged();
    void inOffTimeChanged();

private:
    class Step;

    void handleEngage(LockKind kind, const QDateTime& at);
    void handleClear(LockKind kind, ClearReason reason, const std::optional<QString>& reasonText,
                     const QDateTime& at);
    void persistQuestionLockClear(ClearReason reason, const std::optional<QString>& reasonText,
                                  const QDateTime& at);
    void carryOut(const QList<LockEffect>& effects, const QDateTime& at,
                  const std::optional<QString>& reasonText);
    void captureFailed(LockKind kind, const QDateTime& at);
    void startCapture();
    void ensureEngageTimer();
    void startPassThroughWatch();
    void logAndSave(EventKind kind, const QDateTime& at);
    void deferToNextTurn(std::function<void()> work);
    void retireSession();

    void setPhase(const LockPhase& phase);
    void setBlockers(const QList<EngageBlocker>& blockers);
    void setEventTapRunning(bool running);
    void setSuspendedForPassThrough(bool suspended);
    void setInOffTime(bool inside);

    ModelContext& context_;
    EventLog& events_;
    Clock& clock_;
    std::function<Calendar()> calendar_;
    SystemProbing& probes_;
    AppIdentity& identity_;
    SystemSignals& systemSignals_;
    OverlayPresenting& overlay_;
    PresentationOptions& presentation_;
    KeyboardCapture& tap_;
    QuizSessionFactory makeSession_;

    LockPhase phase_;
    QList<EngageBlocker> blockers_;
    bool eventTapRunning_ = false;
    bool suspendedForPassThrough_ = false;
    std::unique_ptr<QuizSession> session_;
    std::unique_ptr<QuizSession> retiredSession_;
    bool inOffTime_ = false;
    bool deferredForPermission_ = false;

    GuardedCallback<bool()> interruptsSuppressed_{false};
    GuardedCallback<void(LockKind)> onSessionLockEngaged_;
    GuardedCallback<void(LockKind, ClearReason)> onSessionLockCleared_;
    GuardedCallback<void()> onPhaseChanged_;
    GuardedCallback<void()> onAccessibilityMissing_;

    TimerHandle dueTimer_;
    TimerHandle engageTimer_;
    TimerHandle passThroughTimer_;
    TimerHandle captureRetryTimer_;
    TimerHandle retireTimer_;
    std::list<TimerHandle> deferred_;
    QList<QMetaObject::Connection> observers_;

    // The phase hook runs once the outermost operation ends.
    int stepDepth_ = 0;
    bool phaseChangedInStep_ = false;
    bool hookForcedInStep_ = false;
};
