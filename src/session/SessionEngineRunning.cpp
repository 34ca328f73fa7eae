// Starting a session, the one-second tick, the block's lockdown and the site check.

#include "session/SessionEngine.h"

#include "lock/LockController.h"
#include "model/AppSettings.h"
#include "model/OccurrenceRecord.h"
#include "platform/AppIdentity.h"
#include "platform/SystemProbing.h"
#include "session/AllowList.h"
#include "session/CoverName.h"
#include "session/BrowserURLReading.h"
#include "session/SessionPresenting.h"
#include "store/StoreContainer.h"

#include <exception>

namespace {

using Kind = SessionRun::Phase::Kind;

const AppSettings* settingsOrNone(ModelContext& context) {
    try {
        return TessilorStore::settings(context);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The block's allowed applications, then the always-allowed ones, without repeats.
QList<QString> allowedApps(const SessionBlock& block, const AppSettings* settings) {
    QList<QString> apps;
    for (const QList<QString>& list :
         {block.allowedApps, settings ? settings->alwaysAllowedApps() : QStringList{}}) {
        for (const QString& app : list) {
            if (!apps.contains(app))
                apps.append(app);
        }
    }
    return apps;
}

} // namespace

void SessionEngine::startSession() {
    const QDateTime now = clock_.now();

    // From the menu with no session current: the next one, even before its
    // start and whatever its day. `next` is never a finished occurrence, so
    // each runs once.
    if (offersNext()) {
        const ResolvedMap resolved = upcomingOccurrences(now);
        const auto found = resolved.constFind(next_->occurrence.id());
        if (found != resolved.constEnd())
            setCurrent(Current{next_->occurrence, next_->window, found->name,
                               SessionRun::fromBlocks(found->blocks)});
    }
    if (!current_)
        return;
    if (current_->run.phase.kind != Kind::pending && current_->run.phase.kind != Kind::nagging)
        return;
    // Never started after its window closed: that is the rescan's to expire.
    if (current_->window.isPastDeadline(now)) {
        refresh();
        return;
    }

    lock_.cancelArmedInterrupt();
    Current started = *current_;
    started.run.start(now);
    setCurrent(started);

    const QString key = started.occurrence.id();
    commitChanges([&] {
        OccurrenceRecord* stored = record(started.occurrence, started.window);
        stored->setStatus(SessionStatus::active);
        stored->setStartedAt(now);
        stored->setBlockIndex(0);
        stored->setBlockStartedAt(now);
        // A dismissed nag no longer counts once the session runs, nor does
        // the mark of an occurrence passed over when its session was saved.
        stored->setNagSkippedAt(std::nullopt);
        stored->setFinishedAt(std::nullopt);
        // The blocks it started with, so a restart runs the same ones.
        stored->setSnapshotBlocks(started.run.blocks);
        appendIgnoringFailure(EventKind::sessionStarted, std::nullopt, EventPayload::session(key),
                              now);
    });

    // The start-nag card leaves the screen; a lock of another kind stays.
    if (lock_.phase().isArmed(LockKind::sessionNag) || lock_.phase().isEngaged(LockKind::sessionNag))
        lock_.endSessionLock(now);

    // A session without blocks is done as soon as it starts; a run left
    // completed would hold the engine and its ticker for good.
    if (started.run.phase.kind == Kind::completed) {
        finish(started.occurrence, started.window, started.run, {}, SessionStatus::completed, now);
        refresh();
        return;
    }
    startTicker();
    applyBlockLockdown();
}

bool SessionEngine::offersNext() const {
    return !current_ && next_;
}

void SessionEngine::startTicker() {
    if (ticker_.isActive())
        return;
    // Each tick runs on a turn of its own, never inside the timer's callback.
    ticker_ = clock_.repeating(tickInterval, [this] {
        pendingTick_ = clock_.nextTurn([this] { tick(); });
    });
    tick();
}

void SessionEngine::stopTicker() {
    ticker_.cancel();
    pendingTick_.cancel();
}

void SessionEngine::tick() {
    const QDateTime now = clock_.now();
    setNow(now);
    if (!current_) {
        stopTicker();
        return;
    }

    const SessionRun::Phase phase = current_->run.phase;
    if ((phase.kind == Kind::nagging || phase.kind == Kind::pending) &&
        current_->window.isPastDeadline(now)) {
        refresh();
        return;
    }
    switch (phase.kind) {
    case Kind::nagging:
        if (phase.until && now >= *phase.until)
            startSession();
        return;
    case Kind::paused:
        if (phase.until && now >= *phase.until)
            resume();
        return;
    case Kind::active:
        break;
    case Kind::pending:
    case Kind::completed:
    case Kind::expired:
    case Kind::overridden:
        return;
    }

    Current advanced = *current_;
    const qint64 blockBefore = advanced.run.blockIndex;
    // A machine that slept through several blocks closes them all here.
    const QList<BlockAccount> closed = advanced.run.advance(now);
    setCurrent(advanced);

    if (advanced.run.phase.kind == Kind::completed) {
        finish(advanced.occurrence, advanced.window, advanced.run, closed,
               SessionStatus::completed, now);
        refresh();
        return;
    }
    if (advanced.run.blockIndex == blockBefore) {
        // The timer panel stays in front of whatever came up since.
        presenter_.raise();
    } else {
        const QString key = advanced.occurrence.id();
        commitChanges([&] {
            if (OccurrenceRecord* stored = recordOrNone(key)) {
                stored->setBlockIndex(advanced.run.blockIndex);
                stored->setBlockStartedAt(advanced.run.blockStartedAt);
            }
            for (const BlockAccount& account : closed)
                recordBlock(account, advanced.occurrence, now);
        });
        applyBlockLockdown();
    }
    checkSite();
}

std::optional<SessionBlock> SessionEngine::currentBlock() const {
    if (!current_)
        return std::nullopt;
    const SessionRun& run = current_->run;
    if (run.blockIndex < 0 || run.blockIndex >= run.blocks.size())
        return std::nullopt;
    return run.blocks.at(run.blockIndex);
}

void SessionEngine::applyBlockLockdown() {
    const std::optional<SessionBlock> block = currentBlock();
    if (!block) {
        presenter_.dismiss();
        return;
    }
    presenter_.show(this, *block);
    if (block->kind == BlockKind::work && current_->run.isActive()) {
        const AppSettings* settings = settingsOrNone(context_);
        presenter_.applyLockdown(
            Lockdown{allowedApps(*block, settings),
                     settings ? settings->callPassThroughApps() : QStringList{}});
    } else {
        presenter_.applyLockdown(std::nullopt);
    }
    checkSite();
}

QList<QString> SessionEngine::lockdown(const SessionBlock& block) const {
    return allowedApps(block, settingsOrNone(context_));
}

bool SessionEngine::listsApp(const QList<QString>& stored, const QString& appId) const {
    if (appId.isEmpty())
        return false;
    // Stored lists may name an application as another platform does.
    for (const QString& id : stored) {
        if (identity_.sameApp(id, appId))
            return true;
    }
    return false;
}

void SessionEngine::checkSite() {
    if (!current_ || !current_->run.isActive())
        return;
    const std::optional<SessionBlock> block = currentBlock();
    if (!block)
        return;
    if (block->kind == BlockKind::rest) {
        presenter_.applyLockdown(std::nullopt);
        presenter_.setDim(false, false);
        showCover(std::nullopt);
        return;
    }

    const AppSettings* settings = settingsOrNone(context_);
    const std::optional<QString> frontApp = probes_.frontmostAppId();
    const std::optional<quint64> frontWindow = probes_.frontWindow();
    const QString front = frontApp.value_or(QString());
    const QStringList passThrough = settings ? settings->callPassThroughApps() : QStringList{};
    const QStringList always = settings ? settings->alwaysAllowedApps() : QStringList{};
    const QStringList browsers = settings ? settings->browserApps() : QStringList{};

    // Unchanged, this costs the presenter nothing.
    presenter_.applyLockdown(Lockdown{allowedApps(*block, settings), passThrough});

    // A moment with no window in front at all (a tray popup open, a click on
    // the bare desktop) has no application to keep the keys from, and says
    // nothing about the tab: the cover stays as it is. Taking the focus then
    // would put Tessilor in front, which lifts the cover.
    const bool noFront = !frontApp && !frontWindow;
    const bool usable = listsApp(block->allowedApps, front) || listsApp(always, front);
    // With no window in front (a window just closed, a tray popup open) no
    // one has the keys to take: the hold would only keep them from the window
    // the user comes back to. A window whose application cannot be named is
    // held like any other that is not allowed.
    const bool focusHeld =
        !noFront && !(front == tessilorAppId() || listsApp(passThrough, front) || usable);
    presenter_.setDim(true, focusHeld);
    if (noFront)
        return;
    // Only a browser the block lets the user work in has its tab read; any
    // other one is dimmed like every other application.
    if (!usable || !listsApp(browsers, front)) {
        showCover(std::nullopt);
        return;
    }
    const quint64 window = frontWindow.value_or(0);
    const BrowserTabReading reading = browser_.reading(front, window);
    switch (reading.kind) {
    case BrowserTabReading::Kind::url:
        if (AllowList::allows(reading.address, block->allowedSites))
            showCover(std::nullopt);
        else
            showCover(SiteCover{front, CoverName::of(reading.address), *block, std::nullopt, window});
        return;
    case BrowserTabReading::Kind::unreadable:
        showCover(SiteCover{front, QStringLiteral("This tab"), *block, reading.reason, window,
                            reading.everyTab});
        return;
    case BrowserTabReading::Kind::pending:
        // A cover already over this window stays until the answer comes; one
        // over another window never stands for this one.
        if (coveredWindow_ && *coveredWindow_ != window)
            showCover(std::nullopt);
        return;
    }
}

void SessionEngine::showCover(const std::optional<SiteCover>& cover) {
    coveredWindow_ = cover ? std::optional(cover->window) : std::nullopt;
    presenter_.showSiteCover(cover);
}

void SessionEngine::openAllowedApp(const QString& bundleID) {
    const std::optional<SessionBlock> block = currentBlock();
    if (block && lockdown(*block).contains(bundleID))
        presenter_.openApp(bundleID);
}
