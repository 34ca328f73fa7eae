#include "session/SessionEngine.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "lock/LockController.h"
#include "platform/SystemSignals.h"
#include "model/OccurrenceRecord.h"
#include "schedule/DateRange.h"
#include "schedule/ScheduleStore.h"
#include "session/BrowserURLReading.h"
#include "session/SessionPresenting.h"
#include "store/EventLog.h"
#include "values/EventPayload.h"

#include <QDebug>

#include <exception>

namespace {

const QString nagging = QStringLiteral("nagging");
const QString pending = QStringLiteral("pending");

bool isNaggable(SessionRun::Phase::Kind kind) {
    using Kind = SessionRun::Phase::Kind;
    return kind == Kind::nagging || kind == Kind::paused || kind == Kind::pending;
}

} // namespace

SessionEngine::SessionEngine(Collaborators c, QObject* parent)
    : QObject(parent), context_(c.context), events_(c.events), lock_(c.lock),
      presenter_(c.presenter), browser_(c.browser), probes_(c.probes), identity_(c.identity),
      systemSignals_(c.systemSignals), clock_(c.clock),
      calendar_(std::move(c.calendar)), now_(c.clock.now()) {
    // Owned by this engine: once it is gone the lock answers no and calls nothing.
    lock_.setInterruptsSuppressed(this, [this] { return hasOpenRun(); });
    lock_.setOnSessionLockCleared(
        this, [this](LockKind kind, ClearReason reason) { sessionLockCleared(kind, reason); });
    lock_.setOnSessionLockEngaged(this, [this](LockKind kind) { sessionLockEngaged(kind); });
    // A tab that changed is checked at once, not at the next tick.
    browser_.setOnChanged([this] { scheduleSiteCheck(); });
}

SessionEngine::~SessionEngine() {
    browser_.setOnChanged(nullptr);
    disconnect(activationObserver_);
}

void SessionEngine::start() {
    // The check runs on a turn of its own, after the desktop has settled.
    activationObserver_ = connect(&systemSignals_, &SystemSignals::applicationActivated, this,
                                  [this] { scheduleSiteCheck(); });
    restore();
    refresh();
    // The rescan runs on a turn of its own, never inside the timer's callback.
    scanTimer_ = clock_.repeating(rescanInterval, [this] {
        pendingScan_ = clock_.nextTurn([this] { refresh(); });
    });
}

void SessionEngine::stop() {
    scanTimer_.cancel();
    pendingScan_.cancel();
    disconnect(activationObserver_);
    pendingSiteCheck_.cancel();
    stopTicker();
    presenter_.dismiss();
}

void SessionEngine::scheduleSiteCheck() {
    pendingSiteCheck_ = clock_.nextTurn([this] { checkSite(); });
}

bool SessionEngine::hasOpenRun() const {
    using Kind = SessionRun::Phase::Kind;
    if (!current_)
        return false;
    const Kind kind = current_->run.phase.kind;
    return kind == Kind::nagging || kind == Kind::paused || kind == Kind::pending ||
           kind == Kind::active;
}

// --- Rescan ---

void SessionEngine::refresh() {
    const QDateTime now = clock_.now();
    setNow(now);

    const ScheduleDraft draft = loadDraft();
    const ResolvedMap resolved = resolveAround(draft, now);
    QList<SessionOccurrence> occurrences;
    occurrences.reserve(resolved.size());
    for (const ResolvedOccurrence& r : resolved)
        occurrences.append(r.occurrence);
    const QList<SessionWindow> windows = SessionWindows::windows(occurrences);
    passOverNewSessions(draft, windows, now);
    const QSet<QString> finished = finishedKeys();

    QList<SessionWindow> open;
    for (const SessionWindow& window : windows) {
        if (!finished.contains(window.occurrence.id()))
            open.append(window);
    }
    passOverEdits(open, now);
    expireClosedWindows(open, resolved, passedOverKeys(), now);

    QList<SessionWindow> upcoming;
    QHash<QString, std::optional<QDateTime>> stillOpen;
    for (const SessionWindow& window : std::as_const(open)) {
        if (!window.isPastDeadline(now)) {
            upcoming.append(window);
            stillOpen.insert(window.occurrence.id(), window.mustStartBy);
        }
    }
    openAtLastScan_ = std::move(stillOpen);

    setNext(upcoming.isEmpty() ? std::nullopt : entry(upcoming.first(), resolved));
    if (current_ || upcoming.isEmpty())
        return;

    // Only the earliest open window is nagged, so a skipped nag holds back
    // every later one until its window closes.
    const SessionWindow& first = upcoming.first();
    if (!first.isOpen(now))
        return;
    const auto found = resolved.constFind(first.occurrence.id());
    if (found == resolved.constEnd())
        return;
    const OccurrenceRecord* stored = recordOrNone(first.occurrence.id());
    if (stored && stored->nagSkippedAt())
        return;
    beginNag(first.occurrence, first, *found);
}

void SessionEngine::passOverNewSessions(const ScheduleDraft& draft,
                                        const QList<SessionWindow>& windows,
                                        const QDateTime& now) {
    QSet<QString> ids;
    for (auto it = draft.sessions.cbegin(); it != draft.sessions.cend(); ++it)
        ids.insert(it.key());
    if (!knownSessions_) {
        // What was stored before the launch was planned before its occurrences:
        // those missed while Tessilor was not running still expire.
        knownSessions_ = ids;
        return;
    }
    const QSet<QString> added = ids - *knownSessions_;
    if (added.isEmpty())
        return;
    *knownSessions_ += added;
    // An occurrence that lay in the past when its session was saved is never
    // counted as missed: a daily session made in the evening does not miss
    // yesterday's. While its window is still open it is due like any other.
    commitChanges([&] {
        for (const SessionWindow& window : windows) {
            const SessionOccurrence& occurrence = window.occurrence;
            if (!added.contains(occurrence.sessionID) || occurrence.scheduledStart >= now)
                continue;
            if (recordOrNone(occurrence.id()))
                continue; // a reused id whose occurrence ran before
            OccurrenceRecord* made = record(occurrence, window);
            made->setStatus(SessionStatus::pending);
            made->setFinishedAt(now);
        }
    });
}

void SessionEngine::passOverEdits(const QList<SessionWindow>& open, const QDateTime& now) {
    QHash<QString, OccurrenceRecord*> passedOver;
    try {
        for (const QString& status : {pending, nagging}) {
            for (OccurrenceRecord* r : context_.fetch<OccurrenceRecord>(
                     FetchRequest().where(QStringLiteral("statusRaw"), status)))
                if (isPassedOver(*r))
                    passedOver.insert(r->id(), r);
        }
    } catch (const std::exception&) {
        return;
    }
    QList<OccurrenceRecord*> dueAgain;
    QList<SessionWindow> closedByEdit;
    for (const SessionWindow& window : open) {
        const QString key = window.occurrence.id();
        if (OccurrenceRecord* stored = passedOver.value(key)) {
            // Moved on past the moment it was passed over: the user has its
            // whole window again.
            if (window.occurrence.scheduledStart > *stored->finishedAt())
                dueAgain.append(stored);
            continue;
        }
        // What closed while Tessilor was away was missed. A window still open
        // at the last rescan with this same deadline closed as time passed;
        // any other closed before the change that made it was saved.
        if (!openAtLastScan_ || !window.isPastDeadline(now))
            continue;
        const auto seen = openAtLastScan_->constFind(key);
        if (seen == openAtLastScan_->cend() || *seen != window.mustStartBy)
            closedByEdit.append(window);
    }
    if (dueAgain.isEmpty() && closedByEdit.isEmpty())
        return;
    commitChanges([&] {
        for (OccurrenceRecord* stored : std::as_const(dueAgain))
            stored->setFinishedAt(std::nullopt);
        for (const SessionWindow& window : std::as_const(closedByEdit)) {
            OccurrenceRecord* stored = record(window.occurrence, window);
            const SessionStatus status = stored->status();
            if (status == SessionStatus::active || status == SessionStatus::paused)
                continue; // a session that has started is never expired anyway
            if (status != SessionStatus::nagging)
                stored->setStatus(SessionStatus::pending);
            stored->setFinishedAt(now);
        }
    });
}

void SessionEngine::expireClosedWindows(const QList<SessionWindow>& open,
                                        const ResolvedMap& resolved,
                                        const QSet<QString>& passedOver, const QDateTime& now) {
    using Kind = SessionRun::Phase::Kind;
    for (const SessionWindow& window : open) {
        if (!window.isPastDeadline(now))
            continue;
        const QString key = window.occurrence.id();
        const bool isCurrent = current_ && current_->occurrence.id() == key;
        // A session that has started is never expired.
        if (isCurrent && (current_->run.phase.kind == Kind::active ||
                          current_->run.phase.kind == Kind::paused))
            continue;
        if (passedOver.contains(key)) {
            // Its nag ends without a trace: it stays passed over.
            if (isCurrent) {
                if (OccurrenceRecord* stored = recordOrNone(key))
                    commitChanges([&] { stored->setStatusRaw(pending); });
                takeDown(now);
            }
            continue;
        }
        SessionRun run;
        if (isCurrent) {
            run = current_->run;
        } else {
            const auto found = resolved.constFind(key);
            run = SessionRun::fromBlocks(found == resolved.constEnd() ? QList<SessionBlock>{}
                                                                      : found->blocks);
        }
        const QList<BlockAccount> accounts = run.expire();
        finish(window.occurrence, window, run, accounts, SessionStatus::expired, now);
    }
}

void SessionEngine::beginNag(const SessionOccurrence& occurrence, const SessionWindow& window,
                             const ResolvedOccurrence& resolved) {
    // Never over a lock on screen; a later rescan tries again.
    if (lock_.phase().isEngaged())
        return;
    if (lock_.phase().isArmed())
        lock_.cancelArmedInterrupt();

    // Current before the lock is asked: the nag may engage at once, and its
    // handler needs the run.
    setCurrent(Current{occurrence, window, resolved.name, SessionRun::fromBlocks(resolved.blocks)});
    commitChanges([&] { record(occurrence, window)->setStatusRaw(nagging); });
    lock_.fireDue(LockKind::sessionNag, clock_.now());
    startTicker();
}

// --- The nag lock ---

void SessionEngine::sessionLockEngaged(LockKind kind) {
    if (kind != LockKind::sessionNag || !current_)
        return;
    // A second engage of the same nag keeps its deadline.
    if (current_->run.phase.kind != SessionRun::Phase::Kind::pending)
        return;
    Current changed = *current_;
    changed.run.startNag(clock_.now());
    setCurrent(changed);
}

void SessionEngine::sessionLockCleared(LockKind kind, ClearReason reason) {
    // An answered clear is how a started session ends its nag: not a skip.
    if (kind != LockKind::sessionNag || !current_ || !isNaggable(current_->run.phase.kind))
        return;
    if (reason != ClearReason::escHold && reason != ClearReason::override)
        return;
    const QString key = current_->occurrence.id();
    setCurrent(std::nullopt);
    // The lock controller has logged the Esc hold or the override already.
    if (OccurrenceRecord* stored = recordOrNone(key)) {
        commitChanges([&] {
            stored->setStatusRaw(pending);
            stored->setNagSkippedAt(clock_.now());
        });
    }
    stopTicker();
}

void SessionEngine::resetNag() {
    if (!current_ || current_->run.phase.kind != SessionRun::Phase::Kind::nagging)
        return;
    const QDateTime now = clock_.now();
    // Too late to put off: the tick hands the closed window to the rescan.
    if (current_->window.isPastDeadline(now)) {
        tick();
        return;
    }
    Current changed = *current_;
    changed.run.resetNag(now);
    setCurrent(changed);

    const QString key = current_->occurrence.id();
    const qint64 resets = current_->run.resets;
    OccurrenceRecord* stored = recordOrNone(key);
    commitChanges([&] {
        if (stored)
            stored->setResets(resets);
        // Without its event the reset is not written either; it stands in memory.
        events_.append(EventKind::nagReset, std::nullopt, EventPayload::session(key), now);
    });
}

// --- Lookups ---

ScheduleDraft SessionEngine::loadDraft() const {
    const Calendar calendar = calendar_();
    try {
        return ScheduleStore::load(context_, calendar);
    } catch (const std::exception&) {
        return ScheduleDraft(calendar); // a schedule that cannot be read is an empty one
    }
}

SessionEngine::ResolvedMap SessionEngine::upcomingOccurrences(const QDateTime& around) const {
    return resolveAround(loadDraft(), around);
}

SessionEngine::ResolvedMap SessionEngine::resolveAround(const ScheduleDraft& draft,
                                                        const QDateTime& around) {
    ResolvedMap map;
    for (const ResolvedOccurrence& r :
         draft.resolve(DateRange{around.addSecs(-secondsBack), around.addSecs(secondsAhead)})) {
        const QString key = r.occurrence.id();
        if (!map.contains(key))
            map.insert(key, r);
    }
    return map;
}

QList<SessionWindow> SessionEngine::upcomingWindows(const QDateTime& around) const {
    QList<SessionOccurrence> occurrences;
    for (const ResolvedOccurrence& r : upcomingOccurrences(around))
        occurrences.append(r.occurrence);
    return SessionWindows::windows(occurrences);
}

QSet<QString> SessionEngine::finishedKeys() const {
    QSet<QString> keys;
    try {
        for (const QString& status :
             {QStringLiteral("completed"), QStringLiteral("expired"), QStringLiteral("overridden")}) {
            for (const OccurrenceRecord* r : context_.fetch<OccurrenceRecord>(
                     FetchRequest().where(QStringLiteral("statusRaw"), status)))
                keys.insert(r->id());
        }
    } catch (const std::exception&) {
        return {};
    }
    return keys;
}

QSet<QString> SessionEngine::passedOverKeys() const {
    QSet<QString> keys;
    try {
        for (const QString& status : {pending, nagging}) {
            for (const OccurrenceRecord* r : context_.fetch<OccurrenceRecord>(
                     FetchRequest().where(QStringLiteral("statusRaw"), status)))
                if (isPassedOver(*r))
                    keys.insert(r->id());
        }
    } catch (const std::exception&) {
        return {};
    }
    return keys;
}

bool SessionEngine::isPassedOver(const OccurrenceRecord& record) {
    const SessionStatus status = record.status();
    return (status == SessionStatus::pending || status == SessionStatus::nagging) &&
           record.finishedAt().has_value();
}

std::optional<SessionEngine::Entry> SessionEngine::entry(const SessionWindow& window,
                                                         const ResolvedMap& resolved) {
    const auto found = resolved.constFind(window.occurrence.id());
    if (found == resolved.constEnd())
        return std::nullopt;
    return Entry{window.occurrence, window, found->name};
}

OccurrenceRecord* SessionEngine::record(const SessionOccurrence& occurrence,
                                        const SessionWindow& window) {
    const QString key = occurrence.id();
    if (OccurrenceRecord* found = recordOrNone(key)) {
        // A changed schedule moves the deadline of a record made earlier.
        found->setMustStartBy(window.mustStartBy);
        return found;
    }
    auto* made = new OccurrenceRecord(key, occurrence.sessionID, occurrence.scheduledStart,
                                      window.mustStartBy);
    context_.insert(made);
    return made;
}

OccurrenceRecord* SessionEngine::recordForKey(const QString& key) const {
    return context_.fetchFirst<OccurrenceRecord>(FetchRequest().where(QStringLiteral("id"), key));
}

OccurrenceRecord* SessionEngine::recordOrNone(const QString& key) const {
    try {
        return recordForKey(key);
    } catch (const std::exception&) {
        return nullptr;
    }
}

void SessionEngine::commitChanges(const std::function<void()>& changes) {
    // Best effort: the run in memory and the windows go ahead either way.
    try {
        UnitOfWork unit(context_);
        changes();
        unit.commit();
    } catch (const std::exception& error) {
        qWarning().noquote() << "A session's changes could not be saved: " +
                                    QString::fromUtf8(error.what());
    }
}

void SessionEngine::appendIgnoringFailure(EventKind kind, const std::optional<QString>& reason,
                                          const EventPayload& payload, const QDateTime& at) {
    try {
        events_.append(kind, reason, payload, at);
    } catch (const std::exception&) {
        // The records are worth keeping without their event.
    }
}

// --- Observable state ---

void SessionEngine::setCurrent(const std::optional<Current>& current) {
    if (current_ == current)
        return;
    current_ = current;
    emit currentChanged();
}

void SessionEngine::setNext(const std::optional<Entry>& next) {
    if (next_ == next)
        return;
    next_ = next;
    emit nextChanged();
}

void SessionEngine::setNow(const QDateTime& now) {
    if (now_ == now)
        return;
    now_ = now;
    emit nowChanged();
}
