#include "services/AppServices.h"

#include "services/HandedFileQueue.h"
#include "services/Heartbeat.h"

#include "db/ModelContext.h"
#include "lock/LockController.h"
#include "lock/OverlayPresenting.h"
#include "lock/PresentationOptions.h"
#include "model/AppState.h"
#include "platform/NotificationSchedule.h"
#include "quiz/BackupWriting.h"
#include "quiz/QuizSession.h"
#include "reminders/ReminderNotifier.h"
#include "sabbath/SabbathEngine.h"
#include "session/BrowserURLWatcher.h"
#include "session/SessionEngine.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QDebug>

#include <exception>

AppServices::AppServices(std::unique_ptr<ModelContext> context, Desktop desktop, QObject* parent)
    : QObject(parent), desktop_(std::move(desktop)), context_(std::move(context)),
      events_(std::make_unique<EventLog>(*context_)),
      heartbeat_(std::make_unique<Heartbeat>(*context_, *events_, desktop_.clock)),
      presentationOptions_(std::make_unique<PresentationOptions>(desktop_.presentation)) {
    Desktop& d = desktop_;
    backupWriter_ = d.makeBackupWriter(*context_, *events_);
    lock_ = std::make_unique<LockController>(LockController::Collaborators{
        *context_, *events_, d.clock, d.calendar, d.probes, d.identity, d.systemSignals, d.overlay,
        *presentationOptions_, d.keyboard, [this] {
            return std::make_unique<QuizSession>(*context_, *events_, desktop_.clock,
                                                 *backupWriter_);
        }});
    browser_ = std::make_unique<BrowserURLWatcher>(d.clock, d.frontTab);
    // The session engine installs its own lock callbacks; those below widen them.
    sessions_ = std::make_unique<SessionEngine>(SessionEngine::Collaborators{
        *context_, *events_, *lock_, d.sessionPresenter, *browser_, d.probes, d.identity,
        d.systemSignals, d.clock, d.calendar});
    sabbath_ = std::make_unique<SabbathEngine>(SabbathEngine::Collaborators{
        *context_, *events_, *lock_, d.clock, d.calendar, d.debugSunday});
    notificationSchedule_ =
        std::make_unique<NotificationSchedule>(d.clock, d.notifications, d.systemSignals);
    reminders_ = std::make_unique<ReminderNotifier>(*context_, d.clock, *notificationSchedule_,
                                                    d.notifications, d.calendar);

    lock_->setInterruptsSuppressed(this, [this] { return interruptsSuppressed(); });
    // The session engine reacts to a cleared nag first, the rest day after it.
    lock_->setOnSessionLockCleared(this, [this](LockKind kind, ClearReason reason) {
        sessions_->sessionLockCleared(kind, reason);
        sabbath_->lockCleared(kind, reason);
    });
    // The settings record is made at launch, so every reader after it finds
    // one. A store that can neither read nor make it (a full disk) still
    // starts: the readers fall back to the defaults, and a record made but
    // not saved goes into the store with the next save that succeeds.
    try {
        TessilorStore::settings(*context_);
    } catch (const std::exception& error) {
        qWarning().noquote() << "The settings could not be made at launch: " +
                                    QString::fromUtf8(error.what());
    }
    lock_->setOnPhaseChanged(this, [this] { reloadState(); });
    reloadState();
}

AppServices::~AppServices() {
    handedFiles_.reset(); // a read that finishes later reaches no one
    // The engines hold the lock; they go before it.
    reminders_.reset();
    notificationSchedule_.reset();
    sabbath_.reset();
    sessions_.reset();
    browser_.reset();
    lock_.reset();
    backupWriter_.reset();
}

bool AppServices::interruptsSuppressed() const {
    if (sessions_->hasOpenRun())
        return true;
    return sabbath_->suppressesInterrupts();
}

void AppServices::startEngines() {
    heartbeat_->start();
    // A run left open by the last process (a restart in the middle of a work
    // block) and a rest day's exception are known before the first due check,
    // so a question whose time passed meanwhile stays held back.
    sessions_->start();
    sabbath_->start();
    lock_->start();
}

void AppServices::reloadState() {
    try {
        const AppState* state = TessilorStore::appState(*context_);
        const qint64 tier = state->tier();
        if (tier != tier_) {
            tier_ = tier;
            emit tierChanged();
        }
        if (state->nextInterruptAt() != nextInterruptAt_) {
            nextInterruptAt_ = state->nextInterruptAt();
            emit nextInterruptAtChanged();
        }
    } catch (const std::exception&) {
        // An unreadable state record changes nothing the views show.
    }
}

// --- Shared state: change-only setters, except where noted ---

void AppServices::setLastError(const std::optional<QString>& text) {
    if (lastError_ == text)
        return;
    lastError_ = text;
    emit lastErrorChanged();
}

void AppServices::setLastMessage(const std::optional<QString>& text) {
    if (lastMessage_ == text)
        return;
    lastMessage_ = text;
    emit lastMessageChanged();
}

void AppServices::setRequestedSection(const std::optional<MainSection>& section) {
    if (requestedSection_ == section)
        return;
    requestedSection_ = section;
    emit requestedSectionChanged();
}

void AppServices::advanceNavigation() {
    ++navigationToken_;
    emit navigationTokenChanged();
}

void AppServices::setDeckBuilderEditing(const std::optional<QString>& deckID) {
    if (deckBuilderEditing_ == deckID)
        return;
    deckBuilderEditing_ = deckID;
    emit deckBuilderEditingChanged();
}

void AppServices::setPendingImport(const std::optional<PendingImport>& pending) {
    pendingImport_ = pending;
    emit pendingImportChanged();
}

void AppServices::setCalendarAnchor(const std::optional<QDateTime>& anchor) {
    if (calendarAnchor_ == anchor)
        return;
    calendarAnchor_ = anchor;
    emit calendarAnchorChanged();
}

void AppServices::setShowPermissions(std::function<void()> show) {
    showPermissions_ = std::move(show);
    emit showPermissionsChanged();
}

void AppServices::setOpenMainWindow(std::function<void()> open) {
    openMainWindow_ = std::move(open);
    emit openMainWindowChanged();
}
