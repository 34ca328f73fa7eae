// Gathering the store into one backup value.
#include "backup/BackupWriter.h"

#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Block.h"
#include "model/BlockRecord.h"
#include "model/Card.h"
#include "model/Category.h"
#include "model/Deck.h"
#include "model/DeckDraft.h"
#include "model/Event.h"
#include "model/OccurrenceOverride.h"
#include "model/OccurrenceRecord.h"
#include "model/Reminder.h"
#include "model/ReviewLog.h"
#include "model/ScheduledSession.h"
#include "model/SessionTemplate.h"
#include "model/Unit.h"
#include "store/StoreContainer.h"

#include <QHash>
#include <QUuid>

#include <algorithm>

namespace {

class TextPool {
public:
    QString operator()(const QString& text) {
        const auto found = pool_.constFind(text);
        if (found != pool_.cend())
            return *found;
        pool_.insert(text, text);
        return text;
    }

private:
    QHash<QString, QString> pool_;
};


// One card as its stored row holds it: its entry in the deck file and its
// statistics, read without a record object (a deck may hold a hundred
// thousand cards).
struct CardRow {
    DeckFile::Card card;
    BackupFile::CardStats stats;
};

const QStringList& cardRowFields() {
    static const QStringList fields{
        QStringLiteral("deck"),          QStringLiteral("cardID"),
        QStringLiteral("unitIndex"),     QStringLiteral("prompt"),
        QStringLiteral("acceptedAnswers"), QStringLiteral("distractors"),
        QStringLiteral("hint"),          QStringLiteral("tags"),
        QStringLiteral("fsrsStatus"),    QStringLiteral("fsrsDue"),
        QStringLiteral("fsrsStability"), QStringLiteral("fsrsDifficulty"),
        QStringLiteral("fsrsElapsedDays"), QStringLiteral("fsrsScheduledDays"),
        QStringLiteral("fsrsReps"),      QStringLiteral("fsrsLapses"),
        QStringLiteral("fsrsLastReview"), QStringLiteral("seen"),
        QStringLiteral("correct"),       QStringLiteral("missed"),
        QStringLiteral("streak"),        QStringLiteral("lastMissedAt"),
        QStringLiteral("lastCorrectAt")};
    return fields;
}

CardRow cardRow(const StoredRow& row) {
    const auto text = [&row](int column) { return QString::fromUtf8(row.utf8(column)); };
    const auto date = [&row](int column) {
        return QDateTime::fromMSecsSinceEpoch(row.integer(column), Qt::UTC);
    };
    const auto optionalDate = [&](int column) {
        return row.isNull(column) ? std::nullopt : std::optional(date(column));
    };
    CardRow out;
    DeckFile::Card& card = out.card;
    card.id = text(1);
    card.unit = row.integer(2);
    card.prompt = text(3);
    const QStringList answers = Record::stringListFrom(row.bytes(4));
    if (!answers.isEmpty())
        card.answer = answers.front();
    card.acceptedAnswers = answers.mid(1);
    if (!row.isNull(5))
        card.distractors = Record::stringListFrom(row.bytes(5));
    if (!row.isNull(6))
        card.hint = text(6);
    card.tags = Record::stringListFrom(row.bytes(7));
    FSRSState& fsrs = out.stats.fsrs;
    fsrs.status = text(8);
    fsrs.due = date(9);
    fsrs.stability = row.real(10);
    fsrs.difficulty = row.real(11);
    fsrs.elapsedDays = row.real(12);
    fsrs.scheduledDays = row.real(13);
    fsrs.reps = row.integer(14);
    fsrs.lapses = row.integer(15);
    fsrs.lastReview = optionalDate(16);
    out.stats.seen = row.integer(17);
    out.stats.correct = row.integer(18);
    out.stats.missed = row.integer(19);
    out.stats.streak = row.integer(20);
    out.stats.lastMissedAt = optionalDate(21);
    out.stats.lastCorrectAt = optionalDate(22);
    return out;
}

// Every card of a deck, by the deck's persistent id, in the order of their ids.
QHash<qint64, QList<CardRow>> cardsByDeck(ModelContext& context) {
    QHash<qint64, QList<CardRow>> decks;
    context.forEachRow(Card::schema(), QStringLiteral("deck"), cardRowFields(),
                       [&decks](const StoredRow& row) {
                           if (!row.isNull(0))
                               decks[row.integer(0)].append(cardRow(row));
                       });
    return decks;
}

BackupFile::Deck deckEntry(const Deck& deck, QList<CardRow> cards) {
    BackupFile::Deck entry;
    DeckFile& file = entry.file;
    file.id = deck.id();
    file.name = deck.name();
    if (!deck.kind().isEmpty())
        file.kind = deck.kind();
    file.unitLabel = deck.unitLabel();
    file.promptFont = deck.promptFont();
    file.answerMode = deck.answerMode();
    QList<DeckFile::Unit> units;
    for (const Unit* unit : deck.sortedUnits()) {
        units.append({unit->index(), unit->label()});
        entry.unitStatuses.insert(unit->index(), unit->status());
    }
    file.units = units;
    file.currentUnit = deck.currentUnitIndex();
    const QList<DeckFileGroup> groups = deck.groups();
    if (!groups.isEmpty())
        file.groups = groups;

    // Plain code-point order, as the file promises.
    std::stable_sort(cards.begin(), cards.end(), [](const CardRow& a, const CardRow& b) {
        return QStringView(a.card.id).compare(QStringView(b.card.id), Qt::CaseSensitive) < 0;
    });
    file.cards.reserve(cards.size());
    for (CardRow& row : cards) {
        entry.cardStats.insert(row.card.id, std::move(row.stats));
        file.cards.append(std::move(row.card));
    }
    entry.mixWeight = deck.mixWeight();
    entry.enabled = deck.enabled();
    entry.answerMode = deck.answerMode();
    entry.currentUnit = deck.currentUnitIndex();
    return entry;
}

ScheduleFile::Template templateEntry(const SessionTemplate& sessionTemplate) {
    ScheduleFile::Template out{sessionTemplate.id(), sessionTemplate.name(), {}};
    for (const Block* block : sessionTemplate.sortedBlocks())
        out.blocks.append({block->label(), block->activity(),
                           block->kindRaw() == QLatin1String("rest") ? BlockKind::rest
                                                                     : BlockKind::work,
                           block->minutes(), block->notes(), block->allowedApps(),
                           block->allowedSites()});
    return out;
}

ScheduleFile::Session sessionEntry(const ScheduledSession& session) {
    ScheduleFile::Session out{session.id(), session.templateID(), session.scheduledStart(), {}};
    const std::optional<RecurrenceFrequency> frequency =
        enumFromRaw<RecurrenceFrequency>(session.recurrenceFrequencyRaw().value_or(QString()));
    if (frequency) {
        QList<Weekday> weekdays;
        for (const qint64 number : session.recurrenceWeekdays()) {
            if (const auto day = weekdayFromRaw(number))
                weekdays.append(*day);
        }
        out.recurrence = ScheduleFile::Recurrence{
            *frequency, weekdays, session.recurrenceStart().value_or(session.scheduledStart()),
            session.recurrenceEnd()};
    }
    return out;
}

BackupFile::SessionState sessionState(const ScheduledSession& session) {
    BackupFile::SessionState state{session.status(), session.startedAt(), session.blockProgress(),
                                   {}};
    for (const BlockRecord* record : session.blockRecords())
        state.blocks.append({record->blockIndex(), record->activity(), record->plannedMinutes(),
                             record->actualMinutes(),
                             enumFromRaw(record->outcomeRaw(), BlockOutcome::completed)});
    return state;
}

BackupFile::BlockRecordEntry blockRecordEntry(const BlockRecord& record) {
    return {record.blockIndex(),
            record.activity(),
            enumFromRaw<BlockKind>(record.kindRaw().value_or(QString())),
            record.plannedMinutes(),
            record.actualMinutes(),
            enumFromRaw(record.outcomeRaw(), BlockOutcome::completed),
            record.recordedAt()};
}

BackupFile::OccurrenceEntry occurrenceEntry(const OccurrenceRecord& record,
                                            QList<const BlockRecord*> blocks) {
    BackupFile::OccurrenceEntry e;
    e.id = record.id();
    e.sessionId = record.sessionID();
    e.scheduledStart = record.scheduledStart();
    e.mustStartBy = record.mustStartBy();
    e.status = record.status();
    e.startedAt = record.startedAt();
    e.blockIndex = record.blockIndex();
    e.blockStartedAt = record.blockStartedAt();
    e.pausedAt = record.pausedAt();
    e.pausedUntil = record.pausedUntil();
    e.pauseReason = record.pauseReason();
    e.resets = record.resets();
    e.pausedSeconds = record.pausedSeconds();
    e.finishedAt = record.finishedAt();
    e.nagSkippedAt = record.nagSkippedAt();
    e.blocksSnapshot = record.blocksSnapshot();
    std::stable_sort(blocks.begin(), blocks.end(), [](const BlockRecord* a, const BlockRecord* b) {
        return a->blockIndex() < b->blockIndex();
    });
    for (const BlockRecord* block : std::as_const(blocks))
        e.blocks.append(blockRecordEntry(*block));
    return e;
}

// The id as it goes out: the standard upper-case form when it is a UUID in
// the common 36-character form (into `upper`); any other text as stored (the
// restore gives an id that is not a UUID a new one).
QByteArrayView writtenId(QByteArrayView id, char (&upper)[36]) {
    if (id.size() != 36) {
        const QString text = QString::fromUtf8(id);
        if (QUuid::fromString(text).isNull())
            return id;
        thread_local QByteArray other;
        other = text.toUpper().toUtf8();
        return other;
    }
    for (qsizetype i = 0; i < 36; ++i) {
        const char c = id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool digit = c >= '0' && c <= '9';
        const bool lower = c >= 'a' && c <= 'f';
        if (dash ? c != '-' : !(digit || lower || (c >= 'A' && c <= 'F')))
            return id;
        upper[i] = lower ? char(c - 'a' + 'A') : c;
    }
    return QByteArrayView(upper, 36);
}

// The review log, oldest first, one row at a time.
void forEachReview(ModelContext& context,
                   const std::function<void(const BackupFile::StoredReview&)>& visit) {
    BackupFile::StoredReview review;
    context.forEachRow(
        ReviewLog::schema(), QStringLiteral("timestamp"),
        {QStringLiteral("cardKey"), QStringLiteral("timestamp"), QStringLiteral("resultRaw"),
         QStringLiteral("responseMs"), QStringLiteral("contextRaw")},
        [&](const StoredRow& row) {
            review.cardKey = row.utf8(0);
            review.timestampMs = row.integer(1);
            review.result = row.utf8(2) == "correct" ? ReviewResult::correct : ReviewResult::missed;
            review.responseMs = row.integer(3);
            review.context =
                enumFromRawUtf8<ReviewContext>(row.utf8(4)).value_or(ReviewContext::manual);
            visit(review);
        });
}

// The event log, oldest first, one stored row at a time.
void forEachEvent(ModelContext& context,
                  const std::function<void(const BackupFile::StoredEvent&)>& visit) {
    BackupFile::StoredEvent event;
    char upper[36];
    context.forEachRow(
        Event::schema(), QStringLiteral("timestamp"),
        {QStringLiteral("id"), QStringLiteral("timestamp"), QStringLiteral("kindRaw"),
         QStringLiteral("reason"), QStringLiteral("payload")},
        [&](const StoredRow& row) {
            event.id = writtenId(row.utf8(0), upper);
            event.timestampMs = row.integer(1);
            event.kind = row.utf8(2);
            event.reason = row.isNull(3) ? std::nullopt : std::optional(row.utf8(3));
            event.payload = row.bytes(4);
            visit(event);
        });
}

} // namespace

BackupFile BackupWriter::makeSummary(const QDateTime& at) const {
    AppSettings* settings = TessilorStore::settings(context_);
    const QList<Deck*> decks = TessilorStore::decks(context_);
    AppState* state = TessilorStore::appState(context_);

    BackupFile backup;
    backup.version = BackupFile::currentVersion;
    backup.createdAt = at;
    QHash<qint64, QList<CardRow>> cards = cardsByDeck(context_);
    for (const Deck* deck : decks)
        backup.decks.append(deckEntry(*deck, cards.take(deck->persistentId())));

    for (const SessionTemplate* sessionTemplate : context_.fetch<SessionTemplate>())
        backup.schedule.templates.append(templateEntry(*sessionTemplate));
    for (const ScheduledSession* session : context_.fetch<ScheduledSession>()) {
        backup.schedule.sessions.append(sessionEntry(*session));
        backup.sessionStates.insert(session->id(), sessionState(*session));
    }

    for (const Category* category : context_.fetch<Category>())
        backup.reminders.categories.append(
            {category->id(), category->shortName(), category->name(), category->color()});
    for (const Reminder* reminder : context_.fetch<Reminder>()) {
        const Category* category = reminder->category();
        backup.reminders.reminders.append(
            {reminder->id(), category ? category->id() : QString(), reminder->title(),
             reminder->due(), reminder->kind(), reminder->notes(), reminder->lockLeadHours()});
        if (!reminder->acknowledged().isEmpty())
            backup.reminderAcknowledgements.insert(reminder->id(), reminder->acknowledged());
    }

    QHash<QString, QList<const BlockRecord*>> blocksByOccurrence;
    for (const BlockRecord* record : context_.fetch<BlockRecord>()) {
        if (const auto occurrence = record->occurrenceID())
            blocksByOccurrence[*occurrence].append(record);
    }
    backup.occurrences.emplace();
    for (const OccurrenceRecord* record : context_.fetch<OccurrenceRecord>())
        backup.occurrences->append(
            occurrenceEntry(*record, blocksByOccurrence.value(record->id())));

    backup.overrides.emplace();
    for (const OccurrenceOverride* o : context_.fetch<OccurrenceOverride>())
        backup.overrides->append({o->id(), o->sessionID(), o->originalStart(), o->newStart(),
                                  o->name(), o->blocksData(), o->removed()});

    backup.drafts.emplace();
    for (const DeckDraft* d : context_.fetch<DeckDraft>())
        backup.drafts->append({d->id(), d->title(), d->unitLabel(), d->answerMode(), d->step(),
                               d->fileData(), d->pasted(), d->attempts(), d->editingDeckID(),
                               d->updatedAt()});

    backup.settings = settings->settingsFile(decks);
    backup.state = {state->tierIndex(), state->nextInterruptAt(), state->lastBackupAt(),
                    state->lastHeartbeatAt(), state->recentlyAskedKeys()};
    return backup;
}

BackupFile::HistoryRows BackupWriter::historyRows() const {
    return {[this](const auto& visit) { forEachReview(context_, visit); },
            [this](const auto& visit) { forEachEvent(context_, visit); }};
}

BackupFile BackupWriter::makeBackup(const QDateTime& at) const {
    BackupFile backup = makeSummary(at);
    const BackupFile::HistoryRows rows = historyRows();
    TextPool texts; // many rows repeat a few texts (kinds, card keys): one copy each
    const auto instant = [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); };
    rows.reviewLogs([&](const BackupFile::StoredReview& review) {
        backup.reviewLogs.append({texts(QString::fromUtf8(review.cardKey)), instant(review.timestampMs),
                                  review.result, review.responseMs, review.context});
    });
    rows.events([&](const BackupFile::StoredEvent& e) {
        backup.events.append(BackupFile::EventEntry::fromStored(
            QString::fromUtf8(e.id), instant(e.timestampMs), texts(QString::fromUtf8(e.kind)),
            e.reason ? std::optional(QString::fromUtf8(*e.reason)) : std::nullopt,
            e.payload.toByteArray()));
    });
    return backup;
}
