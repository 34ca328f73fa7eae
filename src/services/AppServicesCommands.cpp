// The commands several places share: queued imports, the tray's hold, the
// skip's confirmation and the tray item's inputs.

#include "services/AppServices.h"

#include "services/HandedFileQueue.h"

#include "lock/EngageConditions.h"
#include "lock/LockController.h"
#include "model/AppSettings.h"
#include "quiz/QuizText.h"
#include "model/AppState.h"
#include "platform/Clock.h"
#include "sabbath/SabbathEngine.h"
#include "session/SessionEngine.h"
#include "store/StoreContainer.h"

#include <QPointer>

#include <exception>
#include <variant>

void AppServices::queueImport(ImportKind kind, const std::optional<QString>& text) {
    setPendingImport(PendingImport{kind, text});
    setRequestedSection(sectionForImport(kind));
    advanceNavigation();
    openMainWindow_();
}

void AppServices::importFile(const QString& path) {
    if (!handedFiles_) {
        handedFiles_ = std::make_unique<HandedFileQueue>([this](const HandedFile::Outcome& outcome) {
            if (const auto* read = std::get_if<HandedFile::Import>(&outcome))
                queueImport(read->kind, read->text);
            else
                setLastError(std::get<QString>(outcome));
        });
    }
    // An error belongs to the files that caused it: a new hand-over starts
    // without an earlier one's, while files handed together keep each other's.
    if (!handedFiles_->busy())
        clearLastError();
    handedFiles_->add(path);
}

bool AppServices::importsPending() const {
    return handedFiles_ && handedFiles_->busy();
}

bool AppServices::canLongPress() const {
    return sessions_->current().has_value() || lock_->phase().isEngaged();
}

void AppServices::longPress() {
    closeDropdown_();
    if (sessions_->current()) {
        showOverrideDialog_();
        return;
    }
    if (!lock_->phase().isEngaged())
        return;
    presentReasonPrompt_(ReasonPromptRequest{
        QStringLiteral("Skip this question"),
        QStringLiteral("Why are you skipping it? This is logged and counts as a skip in the "
                       "weekly report."),
        QStringLiteral("Skip"),
        // The prompt may outlive the container; a confirm then does nothing.
        [self = QPointer<AppServices>(this)](const QString& reason) {
            if (self)
                self->confirmSkip(reason);
        }});
}

void AppServices::confirmSkip(const QString& reason) {
    lock_->send(LockEvent::escHold(desktop_.clock.now()), reason);
    reloadState();
}

TrayText::NextLineInputs AppServices::nextQuestionInputs(const QDateTime& now) {
    TrayText::NextLineInputs next;
    next.nextInterruptAt = nextInterruptAt_;
    next.now = now;
    next.lockArmed = lock_->phase().isArmed();
    if (!lock_->blockers().isEmpty())
        next.firstBlocker = lock_->blockers().first().description();
    if (!next.nextInterruptAt || *next.nextInterruptAt <= now)
        next.hasAskableCards = lock_->hasAskableCards();
    if (sessions_->hasOpenRun())
        next.heldBy = TrayText::HeldBy::session;
    else if (sabbath_->suppressesInterrupts())
        next.heldBy = TrayText::HeldBy::restDay;
    return next;
}

TrayText::NextLine AppServices::nextQuestionLine(const QDateTime& now) {
    const Calendar calendar = desktop_.calendar();
    return TrayText::nextLine(nextQuestionInputs(now), [&calendar](const QDateTime& at) {
        return QuizText::time(at, calendar);
    });
}

QString AppServices::nextLockText(const QDateTime& now) {
    const Calendar calendar = desktop_.calendar();
    return TrayText::nextLockText(nextQuestionInputs(now), [&calendar](const QDateTime& at) {
        return QuizText::time(at, calendar);
    });
}

MenuBarIcon::Inputs AppServices::menuBarInputs(const QDateTime& now) const {
    MenuBarIcon::Inputs in;
    in.now = now;
    in.tierTable = SettingsFile{}.tierMinutes; // the default ladder
    try {
        in.tier = TessilorStore::appState(*context_)->tier();
    } catch (const std::exception&) {
        in.tier = 0;
    }
    QList<SettingsFile::OffTimeBlock> offTime;
    try {
        const AppSettings* settings = TessilorStore::settings(*context_);
        in.tierTable = settings->tierMinutes();
        offTime = settings->offTimeBlocks();
    } catch (const std::exception&) {
        // The default ladder and no off-time blocks.
    }
    in.lockArmed = lock_->phase().isArmed();
    in.offTime = EngageConditions::isInOffTime(now, offTime, desktop_.calendar());

    if (sabbath_->phase().kind == SabbathEngine::PhaseKind::grace)
        in.graceEnds = sabbath_->phase().ends;

    if (const auto& current = sessions_->current()) {
        const SessionRun& run = current->run;
        using Kind = SessionRun::Phase::Kind;
        switch (run.phase.kind) {
        case Kind::nagging:
            in.sessionNagDeadline = run.phase.until;
            break;
        case Kind::paused:
            in.pausedUntil = run.phase.until;
            break;
        case Kind::active:
            if (run.blockIndex >= 0 && run.blockIndex < run.blocks.size()) {
                const SessionBlock& block = run.blocks.at(run.blockIndex);
                const double remaining = run.remainingSeconds(now);
                if (block.kind == BlockKind::work) {
                    in.workRemaining = remaining;
                } else {
                    in.restRemaining = remaining;
                    in.restIsLong = block.minutes > 14;
                }
            }
            break;
        case Kind::pending:
        case Kind::completed:
        case Kind::expired:
        case Kind::overridden:
            break;
        }
    }
    return in;
}
