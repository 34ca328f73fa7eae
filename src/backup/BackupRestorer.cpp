#include "backup/BackupRestorer.h"

#include "backup/BackupRestoreDecks.h"
#include "core/Calendar.h"
#include "db/ModelContext.h"
#include "db/RowAppender.h"
#include "formats/UnsupportedVersionError.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/BlockRecord.h"
#include "model/Card.h"
#include "model/Category.h"
#include "model/DeckDraft.h"
#include "model/Event.h"
#include "model/OccurrenceOverride.h"
#include "model/OccurrenceRecord.h"
#include "model/Reminder.h"
#include "model/ReviewLog.h"
#include "model/ScheduledSession.h"
#include "schedule/ScheduleStore.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace {

// Reports the share done, never going back.
class ProgressMeter {
public:
    ProgressMeter(const BackupRestorer::Progress& report, const BackupFile& backup)
        : report_(report),
          // Histories dominate the work; every other step counts as one row each.
          total_(double(backup.reviewLogs.size() + backup.events.size()) + 16) {}

    void advance(qsizetype rows = 1) {
        done_ += double(rows);
        if (report_ && (rows > 1 || ++calls_ % 4096 == 0 || done_ >= total_))
            report_(std::min(1.0, done_ / total_));
    }
    void finish() {
        if (report_)
            report_(1.0);
    }

private:
    const BackupRestorer::Progress& report_;
    double total_;
    double done_ = 0;
    qint64 calls_ = 0;
};

template <typename T>
QSet<QString> idsOf(const QList<T>& entries) {
    QSet<QString> ids;
    for (const T& entry : entries)
        ids.insert(entry.id);
    return ids;
}

void restoreReminders(const BackupFile& backup, ModelContext& context) {
    const RemindersFile& file = backup.reminders;
    if (file.version != RemindersFile::currentVersion)
        throw UnsupportedVersionError(QStringLiteral("reminders.json"), file.version,
                                      {RemindersFile::currentVersion});
    QHash<QString, Category*> categories;
    for (Category* category : context.fetch<Category>())
        if (!categories.contains(category->id()))
            categories.insert(category->id(), category);
    for (const RemindersFile::Category& entry : file.categories) {
        Category* category = categories.value(entry.id);
        if (!category) {
            category = new Category(entry.id, entry.shortName, entry.name, entry.color);
            context.insert(category);
            categories.insert(entry.id, category);
            continue;
        }
        category->setShortName(entry.shortName);
        category->setName(entry.name);
        category->setColor(entry.color);
    }
    QHash<QString, Reminder*> reminders;
    for (Reminder* reminder : context.fetch<Reminder>())
        if (!reminders.contains(reminder->id()))
            reminders.insert(reminder->id(), reminder);
    for (const RemindersFile::Reminder& entry : file.reminders) {
        Reminder* reminder = reminders.value(entry.id);
        if (!reminder) {
            reminder = new Reminder(entry.id, entry.title, entry.due, entry.kind);
            context.insert(reminder);
            reminders.insert(entry.id, reminder);
        }
        reminder->setTitle(entry.title);
        reminder->setDue(entry.due);
        reminder->setKindRaw(rawValue(entry.kind));
        reminder->setNotes(entry.notes);
        reminder->setLockLeadHours(entry.lockLeadHours);
        reminder->setCategory(categories.value(entry.categoryId));
        const auto acknowledged = backup.reminderAcknowledgements.constFind(entry.id);
        if (acknowledged != backup.reminderAcknowledgements.cend())
            reminder->setAcknowledged(*acknowledged);
    }
    // Acknowledgements of reminders the file's list does not hold.
    for (auto it = backup.reminderAcknowledgements.cbegin();
         it != backup.reminderAcknowledgements.cend(); ++it) {
        if (Reminder* reminder = reminders.value(it.key()))
            reminder->setAcknowledged(it.value());
    }
}

void restoreSessionStates(const BackupFile& backup, ModelContext& context) {
    QList<QPair<QString, ScheduledSession*>> pairs;
    for (ScheduledSession* session : context.fetch<ScheduledSession>())
        pairs.append({session->id(), session});
    const QHash<QString, ScheduledSession*> sessions = BackupRestorer::keyedFirst(pairs);
    for (auto it = backup.sessionStates.cbegin(); it != backup.sessionStates.cend(); ++it) {
        ScheduledSession* session = sessions.value(it.key());
        if (!session)
            continue;
        session->setStatus(it->status);
        session->setStartedAt(it->startedAt);
        session->setBlockProgress(it->blockProgress);
        for (BlockRecord* record : session->blockRecords())
            context.remove(record);
        for (const BackupFile::BlockAccounting& block : it->blocks) {
            auto* record = new BlockRecord(block.blockIndex, block.activity, block.plannedMinutes,
                                           block.actualMinutes, block.outcome);
            context.insert(record);
            record->setSession(session);
        }
    }
}

void restoreOccurrences(const QList<BackupFile::OccurrenceEntry>& entries, ModelContext& context) {
    const QSet<QString> ids = idsOf(entries);
    for (OccurrenceRecord* record : context.fetch<OccurrenceRecord>()) {
        if (ids.contains(record->id()))
            context.remove(record);
    }
    for (BlockRecord* record : context.fetch<BlockRecord>()) {
        const auto occurrence = record->occurrenceID();
        if (occurrence && ids.contains(*occurrence))
            context.remove(record);
    }
    for (const BackupFile::OccurrenceEntry& e : entries) {
        auto* record = new OccurrenceRecord(e.id, e.sessionId, e.scheduledStart, e.mustStartBy);
        record->setStatus(e.status);
        record->setStartedAt(e.startedAt);
        record->setBlockIndex(e.blockIndex);
        record->setBlockStartedAt(e.blockStartedAt);
        record->setPausedAt(e.pausedAt);
        record->setPausedUntil(e.pausedUntil);
        record->setPauseReason(e.pauseReason);
        record->setResets(e.resets);
        record->setPausedSeconds(e.pausedSeconds);
        record->setFinishedAt(e.finishedAt);
        record->setNagSkippedAt(e.nagSkippedAt);
        record->setBlocksSnapshot(e.blocksSnapshot);
        context.insert(record);
        for (const BackupFile::BlockRecordEntry& block : e.blocks) {
            auto* blockRecord = new BlockRecord(block.blockIndex, block.activity,
                                                block.plannedMinutes, block.actualMinutes,
                                                block.outcome);
            blockRecord->setOccurrenceID(e.id);
            blockRecord->setRecordedAt(block.recordedAt);
            if (block.kind)
                blockRecord->setKindRaw(rawValue(*block.kind));
            context.insert(blockRecord);
        }
    }
}

void restoreOverrides(const QList<BackupFile::OverrideEntry>& entries, ModelContext& context) {
    const QSet<QString> ids = idsOf(entries);
    for (OccurrenceOverride* stored : context.fetch<OccurrenceOverride>()) {
        if (ids.contains(stored->id()))
            context.remove(stored);
    }
    for (const BackupFile::OverrideEntry& e : entries) {
        auto* restored = new OccurrenceOverride(e.id, e.sessionId, e.originalStart);
        restored->setNewStart(e.newStart);
        restored->setName(e.name);
        restored->setBlocksData(e.blocksData);
        restored->setRemoved(e.deleted);
        context.insert(restored);
    }
}

void restoreDrafts(const QList<BackupFile::DraftEntry>& entries, ModelContext& context) {
    const QSet<QString> ids = idsOf(entries);
    for (DeckDraft* stored : context.fetch<DeckDraft>()) {
        if (ids.contains(stored->id()))
            context.remove(stored);
    }
    for (const BackupFile::DraftEntry& e : entries) {
        auto* draft = new DeckDraft(e.id, e.title, e.unitLabel, e.answerMode, e.step,
                                    e.editingDeckId, e.updatedAt);
        draft->setFileData(e.fileData);
        draft->setPasted(e.pasted);
        draft->setAttempts(e.attempts);
        context.insert(draft);
    }
}

void restoreState(const BackupFile::AppStateSnapshot& snapshot, ModelContext& context) {
    AppState* state = TessilorStore::appState(context);
    state->setTierIndex(std::clamp<qint64>(snapshot.tier, 0, 6));
    state->setNextInterruptAt(snapshot.nextInterruptAt);
    state->setLastBackupAt(snapshot.lastBackupAt);
    state->setLastHeartbeatAt(snapshot.lastHeartbeatAt);
    if (snapshot.recentlyAskedKeys)
        state->setRecentlyAskedKeys(*snapshot.recentlyAskedKeys);
}

// The histories are appended as rows inside the unit's save: millions of
// answers and events need no record object each.
void appendHistories(const BackupFile& backup, ModelContext& context, ProgressMeter& meter,
                     QStringList& notes) {
    QHash<QString, qint64> cardIds; // store key to persistent id, the first card of a key
    for (const QList<QVariant>& row :
         context.fetchValues(Card::schema(), {}, {QStringLiteral("key"), QStringLiteral("pk")}))
        if (!cardIds.contains(row[0].toString()))
            cardIds.insert(row[0].toString(), row[1].toLongLong());

    // Ids repeated within the backup get new ones, so no event is lost; an
    // id already stored is that very event, and stays as stored.
    QSet<QUuid> seen;
    seen.reserve(backup.events.size());
    qsizetype renamed = 0;
    QList<QUuid> eventIds;
    eventIds.reserve(backup.events.size());
    for (const BackupFile::EventEntry& entry : backup.events) {
        QUuid id = QUuid::fromString(entry.id);
        if (id.isNull() || seen.contains(id)) {
            if (!id.isNull())
                ++renamed;
            id = QUuid::createUuid();
        }
        seen.insert(id);
        eventIds.append(id);
    }
    if (renamed > 0)
        notes.append(QString::number(renamed) +
                     QStringLiteral(" events shared an id with an earlier one and got new ids."));

    context.appendWithNextSave(
        {&ReviewLog::schema(), &Event::schema()},
        [&backup, cardIds = std::move(cardIds), eventIds = std::move(eventIds),
         &meter](SqliteDatabase& database) {
            RowAppender reviews(database, ReviewLog::schema(),
                                {QStringLiteral("cardKey"), QStringLiteral("timestamp"),
                                 QStringLiteral("resultRaw"), QStringLiteral("responseMs"),
                                 QStringLiteral("contextRaw"), QStringLiteral("card")});
            for (const BackupFile::ReviewLogEntry& e : backup.reviewLogs) {
                const auto card = cardIds.constFind(e.cardId);
                reviews.append({e.cardId, e.timestamp, rawValue(e.result), e.responseMs,
                                rawValue(e.context),
                                card == cardIds.cend() ? QVariant() : QVariant(*card)});
                meter.advance();
            }
            RowAppender events(database, Event::schema(),
                               {QStringLiteral("id"), QStringLiteral("timestamp"),
                                QStringLiteral("kindRaw"), QStringLiteral("reason"),
                                QStringLiteral("payload")},
                               true);
            for (qsizetype i = 0; i < backup.events.size(); ++i) {
                const BackupFile::EventEntry& e = backup.events[i];
                events.append({eventIds[i].toString(QUuid::WithoutBraces), e.timestamp, e.kind,
                               e.reason ? QVariant(*e.reason) : QVariant(), e.storedPayload()});
                meter.advance();
            }
        });
}

} // namespace

namespace BackupRestorer {

QStringList restore(const BackupFile& backup, ModelContext& context, EventLog& events,
                    const QDateTime& now, const Progress& progress) {
    ProgressMeter meter(progress, backup);
    QStringList notes;
    UnitOfWork unit(context);

    TessilorStore::settings(context)->apply(backup.settings);
    meter.advance();
    for (const BackupFile::Deck& deck : backup.decks)
        BackupRestoreDecks::restoreDeck(deck, context, events, now, notes);
    meter.advance();

    ScheduleDraft draft = ScheduleStore::load(context, Calendar::system());
    draft.merge(backup.schedule);
    ScheduleStore::save(draft, context);
    meter.advance();

    restoreReminders(backup, context);
    restoreSessionStates(backup, context);
    if (backup.occurrences)
        restoreOccurrences(*backup.occurrences, context);
    if (backup.overrides)
        restoreOverrides(*backup.overrides, context);
    if (backup.drafts)
        restoreDrafts(*backup.drafts, context);
    restoreState(backup.state, context);
    meter.advance();

    appendHistories(backup, context, meter, notes);
    unit.commit();
    meter.finish();
    return notes;
}

QStringList restoreFile(const QString& path, ModelContext& context, EventLog& events,
                        const QDateTime& now, const Progress& progress) {
    return restore(BackupFile::read(path), context, events, now, progress);
}

} // namespace BackupRestorer
