/*
 * Puts a backup back into the store in one unit of work. Both entry points, one for a backup in
 * memory and one for a file, end up with a BackupFile and a BackupHistory and hand them to
 * restoreWith. That refuses repeated ids, applies settings, decks, schedule, reminders and run
 * states to the context, then registers the review and event rows to be appended while the unit
 * saves. Records are matched by id, and an optional list the backup lacks leaves the stored
 * records alone. A ProgressMeter shared by all steps turns rows done into a share, and notes are
 * gathered along the way and returned.
 */
#include "backup/BackupRestorer.h"

#include "backup/BackupRestoreDecks.h"
#include "core/Calendar.h"
#include "core/DecodingError.h"
#include "db/BulkLoadMode.h"
#include "db/ModelContext.h"
#include "db/RowAppender.h"
#include "formats/BackupHistory.h"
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
#include <vector>
#include <array>

namespace {

// From this many rows on, a history's indexes are built once after its rows
// rather than kept up row by row.
constexpr qsizetype bulkRows = 100'000;

// Marks in the card lookup by key text: not looked up yet; no such card.
constexpr qint64 unknownCard = -2;
constexpr qint64 noCard = -1;

// An enumeration's raw text in UTF-8, made once per case.
template <typename E>
QByteArrayView rawUtf8(E value) {
    // One table per enumeration type, filled on first use and kept until the program ends, so the
    // returned views stay valid after the call.
    static const auto texts = [] {
        std::array<QByteArray, enumCaseCount<E>()> all;
        // A case's numeric value is its slot, so the cases must number from 0 to the count minus 1
        // without gaps; a value outside that range would index past the array.
        for (const E c : allCases<E>())
            all[std::size_t(c)] = rawValue(c).toUtf8();
        return all;
    }();
    return texts[std::size_t(value)];
}

// Reports the share done, never going back.
class ProgressMeter {
public:
    // The 16 is more than the four steps restoreWith counts outside the histories, so the rows
    // alone never reach the total and the full share comes from finish. With 10,000 rows the total
    // is 10,016 and advance stops at 10,004.
    ProgressMeter(const BackupRestorer::Progress& report, const BackupHistory& history)
        : report_(report),
          // Histories dominate the work; every other step counts as one row each.
          total_(double(history.reviews().size() + history.events().size()) + 16) {}

    void advance(qsizetype rows = 1) {
        done_ += double(rows);
        // Single steps report on every 4096th call, which keeps the callback out of the per-row
        // cost. With 10,000 rows the last such report comes at call 8192, as 8192 / 10,016 or
        // about 0.82.
        if (report_ && (rows > 1 || ++calls_ % 4096 == 0 || done_ >= total_))
            report_(std::min(1.0, done_ / total_));
    }
    void finish() {
        if (report_)
            report_(1.0);
    }

private:
    // Held by reference, so the callback must outlive the meter.
    const BackupRestorer::Progress& report_;
    double total_;
    double done_ = 0;
    qint64 calls_ = 0;
};

// An event id as two plain numbers, for sorting a million of them quickly.
struct SortedId {
    quint64 high = 0;
    quint64 low = 0;
    qsizetype index = 0;

    // Compares the members in the order they are declared: high, low, then index. Index must stay
    // last, as it only breaks ties between equal ids and so keeps them in file order.
    friend auto operator<=>(const SortedId&, const SortedId&) = default;
};

// Packs all 128 bits of the id without loss, so two results agree in high and low only when the
// ids are equal. An id beginning 00000001-0002-0003 gets the high part 0x0000000100020003; the
// eight bytes of data4 fill the low part, first byte highest.
SortedId sortedId(const QUuid& id, qsizetype index) {
    quint64 low = 0;
    for (const uchar byte : id.data4)
        low = low << 8 | byte;
    return {quint64(id.data1) << 32 | quint64(id.data2) << 16 | id.data3, low, index};
}

template <typename T>
QSet<QString> idsOf(const QList<T>& entries) {
    QSet<QString> ids;
    for (const T& entry : entries)
        ids.insert(entry.id);
    return ids;
}

// Entries stored under their id must not share one: the store keeps one
// record per id, and the backup would not say which of them is meant.
template <typename T>
void refuseRepeatedIds(const QList<T>& entries, const QString& list) {
    // Maps each id to the index where it was first met, so the error can name both places. Drafts
    // with the ids a, b, a fail at drafts[2].id and point back to drafts[0].
    QHash<QString, qsizetype> first;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto seen = first.constFind(entries[i].id);
        if (seen == first.cend()) {
            first.insert(entries[i].id, i);
            continue;
        }
        throw DecodingError(DecodingError::Kind::dataCorrupted,
                            QStringLiteral("%1[%2].id").arg(list).arg(i),
                            QStringLiteral("The id “%1” appears twice in the backup, also at %2[%3]")
                                .arg(entries[i].id, list)
                                .arg(*seen));
    }
}

// Covers just the lists whose records are removed and created anew by id. Reminders and categories
// are not checked: a repeated entry there updates the record again, and the last one wins.
void refuseRepeatedIds(const BackupFile& backup) {
    if (backup.occurrences)
        refuseRepeatedIds(*backup.occurrences, QStringLiteral("occurrences"));
    if (backup.overrides)
        refuseRepeatedIds(*backup.overrides, QStringLiteral("overrides"));
    if (backup.drafts)
        refuseRepeatedIds(*backup.drafts, QStringLiteral("drafts"));
}

// Updates stored categories and reminders by id and creates the ones not found; those the backup
// does not name keep their place. Categories go first because each reminder looks its own up in
// the same map.
void restoreReminders(const BackupFile& backup, ModelContext& context) {
    const RemindersFile& file = backup.reminders;
    // By now settings, decks and schedule are already changed in the context. The throw leaves
    // restoreWith before its commit, so none of that is saved.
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
            // Entered in the map at once, so that reminders below find the new category and a
            // second entry with this id updates it instead of creating another.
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
        // Runs for new and stored reminders alike, since notes, lead hours and category are not
        // passed to the constructor.
        reminder->setTitle(entry.title);
        reminder->setDue(entry.due);
        reminder->setKindRaw(rawValue(entry.kind));
        reminder->setNotes(entry.notes);
        reminder->setLockLeadHours(entry.lockLeadHours);
        // A category id found neither in the store nor in the backup yields a null pointer here,
        // so a reminder never keeps a category the entry does not name.
        reminder->setCategory(categories.value(entry.categoryId));
        // A reminder without an entry among the acknowledgements keeps the state it has.
        const auto acknowledged = backup.reminderAcknowledgements.constFind(entry.id);
        if (acknowledged != backup.reminderAcknowledgements.cend())
            reminder->setAcknowledged(*acknowledged);
    }
    // Acknowledgements of reminders the file's list does not hold.
    for (auto it = backup.reminderAcknowledgements.cbegin();
         it != backup.reminderAcknowledgements.cend(); ++it) {
        // Reminders from the list come by here again and get the same value as before. An id that
        // matches no reminder is passed over without a note.
        if (Reminder* reminder = reminders.value(it.key()))
            reminder->setAcknowledged(it.value());
    }
}

// Sets run state on sessions that already exist and creates none, which is why the schedule is
// saved into the context first. A state whose session id is not found is skipped without a note.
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
        // The session's block records are replaced as a set, not merged by block index, so blocks
        // recorded before the restore do not mix with those of the backup.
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

// Replaces instead of updating: stored records whose id is in the backup are removed, then every
// entry is created afresh. Occurrences the backup does not name stay as they are.
void restoreOccurrences(const QList<BackupFile::OccurrenceEntry>& entries, ModelContext& context) {
    const QSet<QString> ids = idsOf(entries);
    for (OccurrenceRecord* record : context.fetch<OccurrenceRecord>()) {
        if (ids.contains(record->id()))
            context.remove(record);
    }
    // Block records point to their occurrence by id text and not through the record, so they have
    // to be found and removed on their own. Those without an occurrence id, such as the ones
    // restoreSessionStates has just made, are left alone.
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
            // Without a kind in the entry, the record keeps the one its constructor gave it.
            if (block.kind)
                blockRecord->setKindRaw(rawValue(*block.kind));
            context.insert(blockRecord);
        }
    }
}

// Removes the stored overrides the backup also holds and creates them anew, as for occurrences;
// the others stay.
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
        // The entry's deleted flag is data to restore: such an override is still inserted, with
        // the flag set on it.
        restored->setRemoved(e.deleted);
        context.insert(restored);
    }
}

// Same replacement by id as for overrides. Drafts in the store that the backup does not name are
// kept.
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
    // Keeps the tier within 0 to 6 whatever the file says: 9 becomes 6 and -1 becomes 0.
    state->setTierIndex(std::clamp<qint64>(snapshot.tier, 0, 6));
    state->setNextInterruptAt(snapshot.nextInterruptAt);
    state->setLastBackupAt(snapshot.lastBackupAt);
    state->setLastHeartbeatAt(snapshot.lastHeartbeatAt);
    // A snapshot without this list leaves the stored one in place, unlike the times above, which
    // are always overwritten.
    if (snapshot.recentlyAskedKeys)
        state->setRecentlyAskedKeys(*snapshot.recentlyAskedKeys);
}

// The histories are appended as rows inside the unit's save: millions of
// answers and events need no record object each.
void appendHistories(const BackupHistory& history, ModelContext& context, ProgressMeter& meter,
                     QStringList& notes) {
    QHash<QString, qint64> cardIds; // store key to persistent id, the first card of a key
    for (const QList<QVariant>& row :
         context.fetchValues(Card::schema(), {}, {QStringLiteral("key"), QStringLiteral("pk")}))
        if (!cardIds.contains(row[0].toString()))
            cardIds.insert(row[0].toString(), row[1].toLongLong());
    // Card keys are pooled texts: look each one up once.
    QList<qint64> cardOfText(history.textCount(), unknownCard);

    // Ids repeated within the backup get new ones, so no event is lost; an
    // id already stored is that very event, and stays as stored. Repeats are
    // found by sorting, not hashing: ids come from an untrusted file, and
    // QUuid's hash folds many ids onto one bucket.
    const auto& entries = history.events();
    QList<QUuid> eventIds(entries.size());
    std::vector<SortedId> order;
    order.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const BackupHistory::Event& event = entries[i];
        QUuid& id = eventIds[i];
        // An event holds its id either as pooled text, when idText is 0 or more, or already
        // parsed.
        id = event.idText >= 0 ? QUuid::fromString(history.text(event.idText)) : event.id;
        // Missing ids and text that is no UUID both come out null. They get a new id and stay out
        // of the sort, so several of them do not count as repeats of each other or show up in the
        // note.
        if (id.isNull())
            id = QUuid::createUuid();
        else
            order.push_back(sortedId(id, i));
    }
    // Equal ids end up side by side, the first in the file first.
    std::sort(order.begin(), order.end());
    // Every later copy of an id gets a new one: the first in the file keeps it.
    std::vector<qsizetype> repeated;
    // Compares each id with its left neighbour, leaving out the index, which always differs. An id
    // found at events 2, 5 and 9 sorts in that order, so 5 and 9 are collected and 2 keeps the id.
    // With no events or one, the loop does not run.
    for (std::size_t k = 1; k < order.size(); ++k)
        if (order[k].high == order[k - 1].high && order[k].low == order[k - 1].low)
            repeated.push_back(order[k].index);
    for (const qsizetype i : repeated)
        eventIds[i] = QUuid::createUuid();
    const auto renamed = qsizetype(repeated.size());
    if (renamed > 0)
        notes.append(QString::number(renamed) +
                     QStringLiteral(" events shared an id with an earlier one and got new ids."));

    // The function runs later, during the save, not here. It holds history and meter by reference,
    // so both must live until the unit's commit has returned; the lookup tables are moved in
    // because this call's locals are gone by then. It is mutable since cardOfText fills up as rows
    // are written.
    context.appendWithNextSave(
        {&ReviewLog::schema(), &Event::schema()},
        [&history, cardIds = std::move(cardIds), cardOfText = std::move(cardOfText),
         eventIds = std::move(eventIds), &meter](SqliteDatabase& database) mutable {
            // Pooled texts (card keys, kinds) are encoded once each.
            QList<QByteArray> utf8(history.textCount());
            // A null entry means not encoded yet. The list has its full size from the start, so
            // the returned references stay valid while other texts are added. The index must be a
            // real one, from 0 to textCount() - 1.
            const auto textOf = [&](qint32 index) -> const QByteArray& {
                QByteArray& text = utf8[index];
                if (text.isNull())
                    text = history.text(index).toUtf8();
                return text;
            };
            RowAppender reviews(database, ReviewLog::schema(),
                                {QStringLiteral("cardKey"), QStringLiteral("timestamp"),
                                 QStringLiteral("resultRaw"), QStringLiteral("responseMs"),
                                 QStringLiteral("contextRaw"), QStringLiteral("card")});
            // Decided for each history on its own: with 250,000 reviews and 3,000 events, only the
            // reviews suspend their indexes.
            if (history.reviews().size() >= bulkRows)
                reviews.suspendIndexes();
            for (const BackupHistory::Review& e : history.reviews()) {
                // A reference into the table, so the result of the first lookup is kept for later
                // reviews with the same key, misses included. A card answered 500 times costs one
                // hash lookup.
                qint64& card = cardOfText[e.cardKey];
                if (card == unknownCard)
                    card = cardIds.value(history.text(e.cardKey), noCard);
                reviews.bindText(0, textOf(e.cardKey));
                reviews.bindInteger(1, e.timestampMs);
                reviews.bindText(2, rawUtf8(e.result));
                reviews.bindInteger(3, e.responseMs);
                reviews.bindText(4, rawUtf8(e.context));
                // A review whose card no longer exists is still written: its key text stays, and
                // the card column is null.
                if (card == noCard)
                    reviews.bindNull(5);
                else
                    reviews.bindInteger(5, card);
                reviews.insertBound();
                meter.advance();
            }
            reviews.finish();
            // The positions bound below follow this column list, from 0 for id to 4 for payload. A
            // change of order here has to be made there too.
            RowAppender events(database, Event::schema(),
                               {QStringLiteral("id"), QStringLiteral("timestamp"),
                                QStringLiteral("kindRaw"), QStringLiteral("reason"),
                                QStringLiteral("payload")},
                               true);
            if (history.events().size() >= bulkRows)
                events.suspendIndexes();
            for (qsizetype i = 0; i < history.events().size(); ++i) {
                const BackupHistory::Event& e = history.events()[i];
                // Written in one form, lower case with hyphens and no braces, however the backup
                // spelled it, so equal ids are equal as text in the column.
                const QByteArray id = eventIds[i].toByteArray(QUuid::WithoutBraces);
                events.bindText(0, id);
                events.bindInteger(1, e.timestampMs);
                events.bindText(2, textOf(e.kind));
                // A negative index means the event has no reason. It must not reach textOf, which
                // would use it as a list position.
                if (e.reason >= 0)
                    events.bindText(3, textOf(e.reason));
                else
                    events.bindNull(3);
                events.bindBytes(4, history.storedPayload(e));
                events.insertBound();
                meter.advance();
            }
            events.finish();
        });
}

} // namespace

namespace BackupRestorer {

namespace {

// Every change before the commit is made in the context only, so a throw from any step leaves the
// function without saving. The order matters: schedule before session states, and the histories
// last.
QStringList restoreWith(const BackupFile& backup, const BackupHistory& history,
                        ModelContext& context, EventLog& events, const QDateTime& now,
                        const Progress& progress) {
    // Comes before the unit is opened, so a backup with repeated ids is refused with nothing
    // touched.
    refuseRepeatedIds(backup);
    ProgressMeter meter(progress, history);
    QStringList notes;
    // The unit writes the whole store at once: straight into the file.
    const BulkLoadMode bulk(context.database());
    // Declared after the bulk mode and therefore destroyed before it, on success and on a throw
    // alike.
    UnitOfWork unit(context);

    TessilorStore::settings(context)->apply(backup.settings);
    meter.advance();
    for (const BackupFile::Deck& deck : backup.decks)
        BackupRestoreDecks::restoreDeck(deck, context, events, now, notes);
    meter.advance();

    // The stored schedule is loaded first and the backup's merged into it, so what is saved is the
    // two combined rather than the backup's alone.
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

    // Only prepares ids and registers the append; the rows are written, and the meter moves
    // through them, during the commit below.
    appendHistories(history, context, meter, notes);
    unit.commit();
    // Placed after the commit, so a share of 1 is reported only once everything is saved.
    meter.finish();
    return notes;
}

} // namespace

// Copies the backup's own review and event lists into a BackupHistory, so that a backup in memory
// takes the same path as one read from a file.
QStringList restore(const BackupFile& backup, ModelContext& context, EventLog& events,
                    const QDateTime& now, const Progress& progress) {
    BackupHistory history;
    for (const BackupFile::ReviewLogEntry& entry : backup.reviewLogs)
        history.addReview(entry);
    for (const BackupFile::EventEntry& entry : backup.events)
        history.addEvent(entry);
    return restoreWith(backup, history, context, events, now, progress);
}

QStringList restoreFile(const QString& path, ModelContext& context, EventLog& events,
                        const QDateTime& now, const Progress& progress) {
    // Reading and checking the whole file comes first and touches nothing;
    // it is counted as the first share of the work.
    constexpr double readingShare = 0.4;
    // An empty callback gives an empty Progress, not a lambda around it, so checks such as the
    // meter's still see that nobody listens.
    const Progress reading = progress ? Progress([&](double share) { progress(share * readingShare); })
                                      : Progress();
    // Maps the meter's 0 to 1 onto the rest of the range: half the writing done is reported as 0.4
    // + 0.5 * 0.6 = 0.7, and the end as 1.
    const Progress writing =
        progress ? Progress([&](double share) { progress(readingShare + share * (1 - readingShare)); })
                 : Progress();
    BackupHistory history;
    const BackupFile backup = BackupFile::read(path, history, reading);
    return restoreWith(backup, history, context, events, now, writing);
}

} // namespace BackupRestorer
