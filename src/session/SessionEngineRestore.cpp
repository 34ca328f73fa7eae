// Taking up, after a restart, the run a previous process left open.

#include "session/SessionEngine.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "model/BlockRecord.h"
#include "model/OccurrenceRecord.h"
#include "schedule/DraftTemplate.h"

#include <QSet>

#include <algorithm>
#include <exception>

// An open record with everything needed to run it again.
struct SessionEngine::Restorable {
    OccurrenceRecord* record = nullptr;
    SessionOccurrence occurrence;
    SessionWindow window;
    QString name;
    QList<SessionBlock> blocks;
};

void SessionEngine::restore() {
    QList<OccurrenceRecord*> open;
    try {
        for (SessionStatus status :
             {SessionStatus::active, SessionStatus::paused, SessionStatus::nagging})
            open += context_.fetch<OccurrenceRecord>(
                FetchRequest().where(QStringLiteral("statusRaw"), rawValue(status)));
    } catch (const std::exception&) {
        return;
    }
    if (open.isEmpty())
        return;

    const ScheduleDraft draft = loadDraft();
    const QDateTime now = clock_.now();
    const ResolvedMap resolved = resolveAround(draft, now);

    // Of several runs left open only the one started last is taken up. One
    // whose session is gone is left as it was: nothing can be said of how it
    // went, and it does not keep a resolvable run from being taken up.
    std::optional<Restorable> chosen;
    QList<OccurrenceRecord*> nagging;
    for (OccurrenceRecord* record : std::as_const(open)) {
        std::optional<Restorable> found = resolveOpenRecord(*record, draft, resolved);
        if (!found)
            continue;
        if (record->status() == SessionStatus::nagging) {
            nagging.append(record);
        } else {
            const auto startOf = [](const OccurrenceRecord& r) {
                return r.startedAt().value_or(r.scheduledStart());
            };
            if (!chosen || startOf(*record) > startOf(*chosen->record))
                chosen = std::move(found);
        }
    }

    const bool chosenEnded =
        chosen && (chosen->record->blockIndex() < 0 ||
                   chosen->record->blockIndex() >= chosen->blocks.size());
    commitChanges([&] {
        // A nag that was on screen is asked again, five minutes afresh, by the rescan.
        for (OccurrenceRecord* record : std::as_const(nagging))
            record->setStatus(SessionStatus::pending);
        // Its end was reached but never finished: it is done, quietly.
        if (chosenEnded) {
            chosen->record->setStatus(SessionStatus::completed);
            chosen->record->setFinishedAt(now);
        }
    });
    if (!chosen || chosenEnded)
        return;

    const OccurrenceRecord& record = *chosen->record;
    QList<BlockAccount> accounts;
    try {
        QSet<qint64> taken;
        for (const BlockRecord* block : context_.fetch<BlockRecord>(
                 FetchRequest().where(QStringLiteral("occurrenceID"), record.id()))) {
            if (taken.contains(block->blockIndex()))
                continue;
            taken.insert(block->blockIndex());
            accounts.append(accountFromRecord(*block, chosen->blocks));
        }
    } catch (const std::exception&) {
        accounts.clear(); // a run with no accounts rather than none at all
    }

    SessionRun run = SessionRun::fromBlocks(chosen->blocks);
    run.phase = record.status() == SessionStatus::paused
                    ? SessionRun::Phase::paused(record.pausedUntil().value_or(now))
                    : SessionRun::Phase::active();
    run.startedAt = record.startedAt();
    run.blockIndex = record.blockIndex();
    run.blockStartedAt = record.blockStartedAt();
    run.pausedAt = record.pausedAt();
    // A pause whose start was lost counts from its end, or from now when
    // that is earlier or unknown, so the tick can still resume it.
    if (record.status() == SessionStatus::paused && !run.pausedAt)
        run.pausedAt = std::min(record.pausedUntil().value_or(now), now);
    run.resets = record.resets();
    run.pausedSeconds = record.pausedSeconds();
    run.accounts = accounts;
    setCurrent(Current{chosen->occurrence, chosen->window, chosen->name, run});
    // The record holds this state already: nothing to save. The first tick
    // closes the blocks that ran out while Tessilor was away.
    startTicker();
    applyBlockLockdown();
}

std::optional<SessionEngine::Restorable>
SessionEngine::resolveOpenRecord(OccurrenceRecord& record, const ScheduleDraft& draft,
                                 const ResolvedMap& resolved) {
    Restorable found;
    found.record = &record;

    const auto resolvedOne = resolved.constFind(record.id());
    const bool isResolved = resolvedOne != resolved.constEnd();
    // Removed, moved or out of range: its session and template still name it.
    const DraftTemplate* from = nullptr;
    if (!isResolved) {
        const auto session = draft.sessions.constFind(record.sessionID());
        if (session == draft.sessions.constEnd())
            return std::nullopt;
        const auto templ = draft.templates.constFind(session->templateID);
        if (templ == draft.templates.constEnd())
            return std::nullopt;
        from = &*templ;
    }
    found.name = isResolved ? resolvedOne->name : from->name;

    // The blocks the run started with; the schedule's when they cannot be read.
    if (const std::optional<QList<SessionBlock>> snapshot = record.snapshotBlocks())
        found.blocks = *snapshot;
    else
        found.blocks = isResolved ? resolvedOne->blocks : from->blocks;
    if (found.blocks.isEmpty())
        return std::nullopt;

    if (isResolved) {
        found.occurrence = resolvedOne->occurrence;
    } else {
        found.occurrence.sessionID = record.sessionID();
        found.occurrence.scheduledStart = record.scheduledStart();
        found.occurrence.durationMinutes = DraftTemplate::totalMinutes(found.blocks);
        found.occurrence.originalStart = SessionOccurrence::startFromID(record.id());
    }
    // The deadline stored with the run, not one computed from today's schedule.
    found.window = SessionWindow{found.occurrence, record.mustStartBy()};
    return found;
}

BlockAccount SessionEngine::accountFromRecord(const BlockRecord& record,
                                              const QList<SessionBlock>& blocks) {
    BlockAccount account;
    account.blockIndex = record.blockIndex();
    account.activity = record.activity();
    account.plannedMinutes = record.plannedMinutes();
    account.actualMinutes = record.actualMinutes();
    // Text that names no outcome reads as completed.
    account.outcome = enumFromRaw(record.outcomeRaw(), BlockOutcome::completed);
    const std::optional<QString> kind = record.kindRaw();
    if (kind == QStringLiteral("work")) {
        account.kind = BlockKind::work;
    } else if (kind == QStringLiteral("rest")) {
        account.kind = BlockKind::rest;
    } else {
        account.kind = BlockKind::work;
        for (const SessionBlock& block : blocks) {
            if (block.index == record.blockIndex()) {
                account.kind = block.kind;
                break;
            }
        }
    }
    return account;
}
