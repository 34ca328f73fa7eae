#include "schedule/ScheduleStore.h"

#include "model/Block.h"
#include "model/BlockRecord.h"
#include "model/OccurrenceOverride.h"
#include "model/OccurrenceRecord.h"
#include "model/ScheduledSession.h"
#include "model/SessionTemplate.h"
#include "schedule/InstantMath.h"
#include "schedule/ScheduleOrder.h"
#include "db/ModelContext.h"

#include <QSet>

#include <algorithm>

namespace {

// The stored records of a type by id. A record the draft does not hold is
// deleted; so is a second record with an id already seen (only unsaved
// records can share an id, and saving both would fail on the unique key).
template <typename RecordType, typename DraftValue>
QHash<QString, RecordType*> indexKeeping(ModelContext& context,
                                         const QHash<QString, DraftValue>& draftValues) {
    QHash<QString, RecordType*> stored;
    for (RecordType* record : context.fetch<RecordType>()) {
        const QString id = record->id();
        if (stored.contains(id) || !draftValues.contains(id)) {
            context.remove(record);
            continue;
        }
        stored.insert(id, record);
    }
    return stored;
}

// Gives the block records of each old key the new key. Every record is found
// before any changes, so that a chain (A to B while B moves to C) moves each
// record once. Block records are a growing log: they are looked up by key.
void rekeyBlockRecords(ModelContext& context, const QHash<QString, QString>& renames) {
    QList<std::pair<BlockRecord*, QString>> changes;
    for (auto it = renames.cbegin(); it != renames.cend(); ++it) {
        const QList<BlockRecord*> records = context.fetch<BlockRecord>(
            FetchRequest().where(QStringLiteral("occurrenceID"), it.key()));
        for (BlockRecord* record : records)
            changes.append({record, it.value()});
    }
    for (const auto& [record, key] : changes)
        record->setOccurrenceID(key);
}

// The session id part of an occurrence key: the text before its last "@".
std::optional<QString> sessionOfKey(const QString& key) {
    const qsizetype at = key.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? std::nullopt : std::optional(key.left(at));
}

void applyRenames(ModelContext& context, QList<ScheduleStore::KeyPair> pairs,
                  const QList<ScheduleDraft::SeriesMove>& pendingMoves) {
    if (pairs.isEmpty())
        return;
    // A session with a pending series move has all its records moved by it.
    QSet<QString> movedSessions;
    for (const ScheduleDraft::SeriesMove& move : pendingMoves)
        movedSessions.insert(move.sessionID);
    pairs.removeIf([&movedSessions](const ScheduleStore::KeyPair& pair) {
        const std::optional<QString> session = sessionOfKey(pair.oldKey);
        return session && movedSessions.contains(*session);
    });
    const QHash<QString, QString> renames = ScheduleStore::renameMap(pairs);
    if (renames.isEmpty())
        return;
    for (OccurrenceRecord* record : context.fetch<OccurrenceRecord>()) {
        const auto found = renames.constFind(record->id());
        if (found != renames.cend())
            record->setId(*found);
    }
    rekeyBlockRecords(context, renames);
}

void applySeriesMove(ModelContext& context, const ScheduleDraft::SeriesMove& move) {
    QHash<QString, QString> renames;
    for (OccurrenceRecord* record : context.fetch<OccurrenceRecord>()) {
        if (record->sessionID() != move.sessionID)
            continue;
        // The key holds the start before any move; a key without readable
        // seconds, or a start the shift takes out of range, stays as it is.
        const std::optional<QDateTime> keyStart = SessionOccurrence::startFromID(record->id());
        if (!keyStart)
            continue;
        const std::optional<QDateTime> movedKeyStart = InstantMath::adding(*keyStart, move.delta);
        const std::optional<QDateTime> movedStart =
            InstantMath::adding(record->scheduledStart(), move.delta);
        if (!movedKeyStart || !movedStart)
            continue;
        const QString newID = SessionOccurrence::id(move.sessionID, *movedKeyStart);
        renames.insert(record->id(), newID);
        record->setId(newID);
        record->setScheduledStart(*movedStart);
    }
    rekeyBlockRecords(context, renames);
}

void writeTemplates(ModelContext& context, const ScheduleDraft& draft) {
    const QHash<QString, SessionTemplate*> stored =
        indexKeeping<SessionTemplate>(context, draft.templates);
    for (const DraftTemplate* draftTemplate : inIdOrder(draft.templates)) {
        SessionTemplate* record = stored.value(draftTemplate->id);
        if (record) {
            record->setName(draftTemplate->name);
            for (Block* block : record->blocks())
                context.remove(block);
        } else {
            record = new SessionTemplate(draftTemplate->id, draftTemplate->name);
            context.insert(record);
        }
        // Stored indexes are positions; a SessionBlock's own index is not written.
        qint64 position = 0;
        for (const SessionBlock& block : draftTemplate->blocks) {
            auto* newBlock =
                new Block(position++, block.label, block.activity, block.kind, block.minutes,
                          block.notes, block.allowedApps, block.allowedSites);
            newBlock->setSessionTemplate(record);
        }
    }
}

void writeRule(ScheduledSession& session, const std::optional<RecurrenceRule>& rule) {
    QList<qint64> weekdays;
    if (rule) {
        for (const Weekday day : rule->weekdays)
            weekdays.append(rawValue(day));
        std::sort(weekdays.begin(), weekdays.end());
    }
    session.setRecurrenceFrequencyRaw(rule ? std::optional(rawValue(rule->frequency))
                                           : std::nullopt);
    session.setRecurrenceWeekdays(weekdays);
    session.setRecurrenceStart(rule ? std::optional(rule->start) : std::nullopt);
    session.setRecurrenceEnd(rule ? rule->end : std::nullopt);
}

void writeSessions(ModelContext& context, const ScheduleDraft& draft) {
    const QHash<QString, ScheduledSession*> stored =
        indexKeeping<ScheduledSession>(context, draft.sessions);
    for (const DraftSession* draftSession : inIdOrder(draft.sessions)) {
        ScheduledSession* record = stored.value(draftSession->id);
        if (record) {
            record->setTemplateID(draftSession->templateID);
            record->setScheduledStart(draftSession->start);
        } else {
            record = new ScheduledSession(draftSession->id, draftSession->templateID,
                                          draftSession->start);
            context.insert(record);
        }
        writeRule(*record, draftSession->rule);
    }
}

void writeOverrides(ModelContext& context, const ScheduleDraft& draft) {
    const QHash<QString, OccurrenceOverride*> stored =
        indexKeeping<OccurrenceOverride>(context, draft.overrides);
    for (const DraftOverride* draftOverride : inIdOrder(draft.overrides)) {
        // A stored override keeps its session id and original start.
        OccurrenceOverride* record = stored.value(draftOverride->id);
        if (!record) {
            record = new OccurrenceOverride(draftOverride->id, draftOverride->sessionID,
                                            draftOverride->originalStart);
            context.insert(record);
        }
        record->setNewStart(draftOverride->newStart);
        record->setName(draftOverride->name);
        record->setBlocks(draftOverride->blocks);
        record->setRemoved(draftOverride->deleted);
    }
}

} // namespace

namespace ScheduleStore {

ScheduleDraft load(ModelContext& context, const Calendar& calendar) {
    ScheduleDraft draft(calendar);
    for (const SessionTemplate* record : context.fetch<SessionTemplate>())
        draft.templates.insert(record->id(),
                               DraftTemplate{record->id(), record->name(), blockList(*record)});
    for (const ScheduledSession* record : context.fetch<ScheduledSession>())
        draft.sessions.insert(record->id(),
                              DraftSession{record->id(), record->templateID(),
                                           record->scheduledStart(), ruleOf(*record)});
    for (const OccurrenceOverride* record : context.fetch<OccurrenceOverride>())
        draft.overrides.insert(record->id(),
                               DraftOverride{record->id(), record->sessionID(),
                                             record->originalStart(), record->newStart(),
                                             record->name(), record->blocks(), record->removed()});
    return draft;
}

void save(ScheduleDraft& draft, ModelContext& context, QList<KeyPair>& movedPairs) {
    UnitOfWork unit(context);
    applyRenames(context, movedPairs, draft.pendingMoves);
    // A second move of one session starts from the keys the first one wrote.
    for (const ScheduleDraft::SeriesMove& move : std::as_const(draft.pendingMoves))
        applySeriesMove(context, move);
    writeTemplates(context, draft);
    writeSessions(context, draft);
    writeOverrides(context, draft);
    unit.commit();
    // The moves are in the records now: saving this draft again must not repeat them.
    draft.pendingMoves.clear();
    movedPairs.clear();
}

void save(ScheduleDraft& draft, ModelContext& context) {
    QList<KeyPair> none;
    save(draft, context, none);
}

void commit(ScheduleDraft& draft, ModelContext& context, QList<KeyPair>& movedPairs) {
    // The unit of work of save undoes exactly its own changes when it fails,
    // which leaves the context as it was before; there is nothing more to roll back.
    save(draft, context, movedPairs);
}

void commit(ScheduleDraft& draft, ModelContext& context) {
    save(draft, context);
}

QHash<QString, QString> renameMap(const QList<KeyPair>& pairs) {
    QHash<QString, QString> renames;
    for (const KeyPair& pair : pairs) {
        if (!renames.contains(pair.oldKey))
            renames.insert(pair.oldKey, pair.newKey);
    }
    return renames;
}

ScheduleFile scheduleFile(const ScheduleDraft& draft) {
    ScheduleFile file;
    file.version = 1;
    for (const DraftTemplate* draftTemplate : inIdOrder(draft.templates)) {
        ScheduleFile::Template fileTemplate{draftTemplate->id, draftTemplate->name, {}};
        for (const SessionBlock& block : draftTemplate->blocks) {
            fileTemplate.blocks.append(ScheduleFile::Block{
                block.label, block.activity, block.kind, block.minutes, block.notes,
                block.allowedApps.isEmpty() ? std::nullopt : std::optional(block.allowedApps),
                block.allowedSites.isEmpty() ? std::nullopt : std::optional(block.allowedSites)});
        }
        file.templates.append(fileTemplate);
    }

    // By start; equal starts by id, so the file is the same on every write.
    QList<const DraftSession*> sessions = inIdOrder(draft.sessions);
    std::stable_sort(
        sessions.begin(), sessions.end(),
        [](const DraftSession* a, const DraftSession* b) { return a->start < b->start; });
    for (const DraftSession* session : std::as_const(sessions)) {
        std::optional<ScheduleFile::Recurrence> recurrence;
        if (const auto& rule = session->rule) {
            QList<Weekday> weekdays(rule->weekdays.cbegin(), rule->weekdays.cend());
            std::sort(weekdays.begin(), weekdays.end());
            recurrence = ScheduleFile::Recurrence{
                rule->frequency, weekdays.isEmpty() ? std::nullopt : std::optional(weekdays),
                rule->start, rule->end};
        }
        file.sessions.append(
            ScheduleFile::Session{session->id, session->templateID, session->start, recurrence});
    }
    return file;
}

} // namespace ScheduleStore
