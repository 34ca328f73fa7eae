#include "report/ReportBuilder.h"

#include "core/Calendar.h"
#include "db/ModelContext.h"
#include "db/SchemaSql.h"
#include "db/Sqlite.h"
#include "model/AppSettings.h"
#include "model/BlockRecord.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Event.h"
#include "model/MissRatioCache.h"
#include "model/OccurrenceRecord.h"
#include "model/ReviewLog.h"
#include "schedule/ScheduleStore.h"
#include "store/StoreContainer.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

const QString timestampField = QStringLiteral("timestamp");
constexpr qsizetype mostMissedCount = 5;

FetchRequest within(const QString& field, const QDateTime& from, const QDateTime& to) {
    return FetchRequest()
        .where(field, FetchRequest::Op::greaterOrEqual, from)
        .where(field, FetchRequest::Op::less, to);
}

std::optional<QString> optionalText(const QVariant& value) {
    return value.isValid() ? std::optional(value.toString()) : std::nullopt;
}

// --- Events ---

const QStringList eventColumns{timestampField, QStringLiteral("kindRaw"), QStringLiteral("reason"),
                               QStringLiteral("payload")};

// Only the payloads the report reads are decoded; the rest stay none.
EventPayload payloadOf(EventKind kind, QByteArrayView bytes) {
    // Most events carry no details; their bytes need no parsing.
    static const QByteArray noneBytes = EventPayload().encoded();
    if (!WeeklyReport::readsPayload(kind) || bytes == noneBytes)
        return {};
    return EventPayload::decodedOrNone(bytes.toByteArray());
}

ReportInput::Event eventOf(EventKind kind, const QList<QVariant>& row) {
    return {kind, row[0].toDateTime(), optionalText(row[2]), payloadOf(kind, row[3].toByteArray())};
}

// The stored rows of a record type timestamped in [from, to), as a statement.
SqliteStatement storedInWindow(ModelContext& context, const RecordSchema& schema, const char* columns,
                               const QDateTime& from, const QDateTime& to) {
    SqliteStatement rows = context.database().prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE \"timestamp\" >= ?1 AND \"timestamp\" < ?2")
            .arg(QLatin1String(columns), SchemaSql::tableName(schema)));
    rows.bindInt64(1, from.toMSecsSinceEpoch());
    rows.bindInt64(2, to.toMSecsSinceEpoch());
    return rows;
}

// How many stored rows storedInWindow gives: a count over the timestamp
// index, cheaper than growing a list as the rows come.
qsizetype storedCountInWindow(ModelContext& context, const RecordSchema& schema, const QDateTime& from,
                              const QDateTime& to) {
    SqliteStatement count = storedInWindow(context, schema, "count(*)", from, to);
    return count.next() ? qsizetype(count.columnInt64(0)) : 0;
}

// `extra`: room kept for events appended after these.
QList<ReportInput::Event> eventsOf(ModelContext& context, const QDateTime& from, const QDateTime& to,
                                   qsizetype extra) {
    QList<ReportInput::Event> events;
    if (context.hasChanges()) {
        const QList<QList<QVariant>> rows =
            context.fetchValues(Event::schema(), ReportBuilder::eventsPredicate(from, to), eventColumns);
        events.reserve(rows.size() + extra);
        for (const QList<QVariant>& row : rows) {
            // An unknown kind (a newer version's, say) is left out.
            if (const std::optional<EventKind> kind = eventKindFromRaw(row[1].toString()))
                events.append(eventOf(*kind, row));
        }
        return events;
    }
    // Nothing pending: the stored rows are all there is, read straight from
    // the statement and put in the order of their ids, as fetchValues gives them.
    SqliteStatement rows = storedInWindow(context, Event::schema(),
                                          "\"pk\", \"timestamp\", \"kindRaw\", \"reason\", \"payload\"", from, to);
    QHash<QByteArray, std::optional<EventKind>> kinds; // a handful of texts
    QList<qint64> ids;
    const qsizetype count = storedCountInWindow(context, Event::schema(), from, to);
    events.reserve(count + extra);
    ids.reserve(count);
    while (rows.next()) {
        const QByteArrayView kindRaw = rows.columnUtf8(2);
        auto known = kinds.constFind(kindRaw.toByteArray());
        if (known == kinds.cend())
            known = kinds.insert(kindRaw.toByteArray(), eventKindFromRaw(QString::fromUtf8(kindRaw)));
        if (!*known)
            continue;
        ids.append(rows.columnInt64(0));
        events.append({**known, QDateTime::fromMSecsSinceEpoch(rows.columnInt64(1), Qt::UTC),
                       rows.columnIsNull(3) ? std::nullopt : std::optional(rows.columnText(3)),
                       payloadOf(**known, rows.columnBytes(4))});
    }
    // Events are logged in time order, so the ids usually come sorted already;
    // otherwise they are put in order by moving each event once.
    if (std::is_sorted(ids.cbegin(), ids.cend()))
        return events;
    QList<qsizetype> order(ids.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&ids](qsizetype a, qsizetype b) { return ids[a] < ids[b]; });
    QList<ReportInput::Event> sorted;
    sorted.reserve(events.size() + extra);
    for (const qsizetype index : std::as_const(order))
        sorted.append(std::move(events[index]));
    return sorted;
}

// --- Blocks ---

// A block record's stored fields, from a record or from a row of values.
struct BlockFields {
    std::optional<QString> occurrenceID;
    QString activity;
    qint64 plannedMinutes = 0;
    qint64 actualMinutes = 0;
    QString outcomeRaw;
    std::optional<QDateTime> recordedAt;
    std::optional<QString> kindRaw;
};

const QStringList blockColumns{QStringLiteral("occurrenceID"),   QStringLiteral("activity"),
                               QStringLiteral("plannedMinutes"), QStringLiteral("actualMinutes"),
                               QStringLiteral("outcomeRaw"),     QStringLiteral("recordedAt"),
                               QStringLiteral("kindRaw")};

BlockFields blockFieldsOf(const QList<QVariant>& row) {
    return {
        optionalText(row[0]), row[1].toString(),
        row[2].toLongLong(),  row[3].toLongLong(),
        row[4].toString(),    row[5].isValid() ? std::optional(row[5].toDateTime()) : std::nullopt,
        optionalText(row[6])};
}

std::optional<ReportInput::Block> blockFrom(const BlockFields& fields, const QDateTime& from,
                                            const QDateTime& to) {
    if (!fields.recordedAt || *fields.recordedAt < from || *fields.recordedAt >= to)
        return std::nullopt;
    // Records written before the kind was stored are judged by their activity.
    const bool isWork = fields.kindRaw ? *fields.kindRaw != QLatin1String("rest")
                                       : !fields.activity.isEmpty() &&
                                             fields.activity.toLower() != QLatin1String("rest");
    return ReportInput::Block{fields.occurrenceID.value_or(QString()),
                              fields.activity,
                              fields.plannedMinutes,
                              fields.actualMinutes,
                              enumFromRaw(fields.outcomeRaw, BlockOutcome::completed),
                              *fields.recordedAt,
                              isWork};
}

// --- Reviews ---

struct CardPlace {
    QString deckID;
    qint64 unitIndex = 0;
};

ReportInput::Review reviewFrom(const QDateTime& at, bool correct,
                               const std::optional<bool>& legacyAtReview,
                               const std::optional<CardPlace>& card,
                               const ReportBuilder::CurrentUnits& currentUnits) {
    bool legacy = false;
    if (legacyAtReview)
        legacy = *legacyAtReview;
    else if (card)
        legacy =
            card->unitIndex < currentUnits.value(card->deckID, std::numeric_limits<qint64>::max());
    return {at, correct, legacy};
}

// A review log's stored fields that the report reads.
struct ReviewFields {
    qint64 id = 0;
    QDateTime at;
    bool correct = false;
    std::optional<bool> legacyAtReview;
    std::optional<qint64> card;
};

// The rows of [from, to) in the order of their ids, as fetchValues gives them.
QList<ReviewFields> reviewFieldsOf(ModelContext& context, const QDateTime& from, const QDateTime& to) {
    QList<ReviewFields> fields;
    if (context.hasChanges()) {
        const QList<QList<QVariant>> rows =
            context.fetchValues(ReviewLog::schema(), ReportBuilder::reviewsPredicate(from, to),
                                {timestampField, QStringLiteral("resultRaw"),
                                 QStringLiteral("legacyAtReview"), QStringLiteral("card")});
        fields.reserve(rows.size());
        for (const QList<QVariant>& row : rows)
            fields.append({0, row[0].toDateTime(), row[1].toString() == QLatin1String("correct"),
                           row[2].isValid() ? std::optional(row[2].toBool()) : std::nullopt,
                           row[3].isValid() ? std::optional(row[3].toLongLong()) : std::nullopt});
        return fields;
    }
    // Nothing pending: the stored rows are all there is, read straight from
    // the statement without a value object per column.
    SqliteStatement rows = storedInWindow(context, ReviewLog::schema(),
                                          "\"pk\", \"timestamp\", \"resultRaw\", \"legacyAtReview\", \"card\"", from,
                                          to);
    fields.reserve(storedCountInWindow(context, ReviewLog::schema(), from, to));
    while (rows.next())
        fields.append({rows.columnInt64(0),
                       QDateTime::fromMSecsSinceEpoch(rows.columnInt64(1), Qt::UTC),
                       rows.columnUtf8(2) == "correct",
                       rows.columnIsNull(3) ? std::nullopt : std::optional(rows.columnInt64(3) != 0),
                       rows.columnIsNull(4) ? std::nullopt : std::optional(rows.columnInt64(4))});
    const auto byId = [](const ReviewFields& a, const ReviewFields& b) { return a.id < b.id; };
    if (!std::is_sorted(fields.cbegin(), fields.cend(), byId))
        std::sort(fields.begin(), fields.end(), byId);
    return fields;
}

QList<ReportInput::Review> reviewsOf(ModelContext& context, const QDateTime& from,
                                     const QDateTime& to,
                                     const ReportBuilder::CurrentUnits& currentUnits) {
    const QList<ReviewFields> rows = reviewFieldsOf(context, from, to);
    // Only logs from before the legacy flag need their card's unit.
    QHash<qint64, CardPlace> places;
    if (std::any_of(rows.begin(), rows.end(),
                    [](const ReviewFields& row) { return !row.legacyAtReview && row.card; })) {
        for (const QList<QVariant>& card : context.fetchValues(
                 Card::schema(), {},
                 {QStringLiteral("pk"), QStringLiteral("deckID"), QStringLiteral("unitIndex")}))
            places.insert(card[0].toLongLong(), {card[1].toString(), card[2].toLongLong()});
    }
    QList<ReportInput::Review> reviews;
    reviews.reserve(rows.size());
    for (const ReviewFields& row : rows) {
        std::optional<CardPlace> place;
        if (row.card) {
            if (const auto found = places.constFind(*row.card); found != places.cend())
                place = *found;
        }
        reviews.append(reviewFrom(row.at, row.correct, row.legacyAtReview, place, currentUnits));
    }
    return reviews;
}

// --- Session names ---

QHash<QString, QString> sessionNamesOf(ModelContext& context) {
    // Only names are read, which do not depend on the calendar.
    const ScheduleDraft schedule = ScheduleStore::load(context, Calendar::system());
    QHash<QString, QString> names;
    // Only the two texts: a record holds its blocks' snapshot too.
    for (const QList<QVariant>& record : context.fetchValues(
             OccurrenceRecord::schema(), {}, {QStringLiteral("id"), QStringLiteral("sessionID")})) {
        const QString id = record[0].toString();
        const QString sessionID = record[1].toString();
        QString name = sessionID;
        const auto override = schedule.overrides.constFind(id);
        const auto session = schedule.sessions.constFind(sessionID);
        if (override != schedule.overrides.cend() && override->name) {
            name = *override->name;
        } else if (session != schedule.sessions.cend()) {
            if (const auto found = schedule.templates.constFind(session->templateID);
                found != schedule.templates.cend())
                name = found->name;
        }
        names.insert(id, name);
    }
    return names;
}

// --- Most missed ---

// Every deck's cards, by the deck's persistent id, in the deck's order (by id).
QHash<qint64, QList<qint64>> cardsOfDecks(ModelContext& context, const QList<Deck*>& decks) {
    QHash<qint64, QList<qint64>> cardsOfDeck;
    for (const Deck* deck : decks)
        cardsOfDeck.insert(deck->persistentId(), {});
    for (const QList<QVariant>& card :
         context.fetchValues(Card::schema(), {}, {QStringLiteral("pk"), QStringLiteral("deck")})) {
        if (!card[1].isValid())
            continue;
        const auto deckCards = cardsOfDeck.find(card[1].toLongLong());
        if (deckCards != cardsOfDeck.end())
            deckCards->append(card[0].toLongLong());
    }
    return cardsOfDeck;
}

QList<ReportInput::MissedCard> mostMissedOf(ModelContext& context, const QList<Deck*>& decks) {
    QHash<qint64, QList<qint64>> cardsOfDeck = cardsOfDecks(context, decks);
    QList<qint64> cardIds;
    for (const Deck* deck : decks)
        cardIds.append(cardsOfDeck[deck->persistentId()]);
    const QHash<qint64, double> ratios = MissRatioCache::ratios(context, cardIds);

    struct Candidate {
        qint64 cardId;
        const Deck* deck;
        double ratio;
    };
    QList<Candidate> candidates;
    for (const Deck* deck : decks) {
        for (qint64 id : std::as_const(cardsOfDeck[deck->persistentId()])) {
            if (const double ratio = ratios.value(id); ratio > 0)
                candidates.append({id, deck, ratio});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.ratio > b.ratio; });
    QList<ReportInput::MissedCard> result;
    for (const Candidate& candidate :
         candidates.first(std::min(candidates.size(), mostMissedCount))) {
        const auto* card =
            static_cast<const Card*>(context.recordById(Card::schema(), candidate.cardId));
        result.append({card != nullptr ? card->prompt() : QString(), candidate.deck->name(),
                       candidate.deck->promptFont(), candidate.ratio});
    }
    return result;
}

QList<SettingsFile::OffTimeBlock> offTimeBlocksOf(ModelContext& context) {
    // The report goes on without off-time rather than fail over the settings.
    try {
        return TessilorStore::settings(context)->offTimeBlocks();
    } catch (const std::exception&) {
        return {};
    }
}

// The time of the earliest event: the start of what the log knows. One row,
// through the index on the time.
std::optional<QDateTime> recordedSinceOf(ModelContext& context) {
    const Event* first = context.fetchFirst<Event>(FetchRequest().sortedBy(timestampField));
    if (first == nullptr || !first->timestamp().isValid())
        return std::nullopt;
    return first->timestamp();
}

} // namespace

namespace ReportBuilder {

WeeklyReport build(ModelContext& context, const QDateTime& weekStart, const Calendar& calendar,
                   const QDateTime& now) {
    return build(context, weekStart, calendar, now, gatherCommon(context));
}

WeeklyReport build(ModelContext& context, const QDateTime& weekStart, const Calendar& calendar,
                   const QDateTime& now, const Common& common) {
    // A day on each side in absolute time covers any zone's view of the week.
    const QDateTime from = weekStart.addSecs(-86'400);
    const QDateTime to = WeeklyReport::weekEndOf(weekStart, calendar).addSecs(86'400);
    return WeeklyReport::compute(gather(context, from, to, common), weekStart, calendar, now);
}

Common gatherCommon(ModelContext& context, MostMissed mostMissed) {
    Common common;
    const QList<Deck*> decks = context.fetch<Deck>();
    for (const Deck* deck : decks)
        common.currentUnits.insert(deck->id(), deck->currentUnitIndex());
    common.sessionNames = sessionNamesOf(context);
    if (mostMissed == MostMissed::read)
        common.mostMissed = mostMissedOf(context, decks);
    common.offTimeBlocks = offTimeBlocksOf(context);
    common.recordedSince = recordedSinceOf(context);
    return common;
}

QList<qint64> mostMissedCardIds(ModelContext& context) {
    const QList<Deck*> decks = context.fetch<Deck>();
    QHash<qint64, QList<qint64>> cardsOfDeck = cardsOfDecks(context, decks);
    QList<qint64> cardIds;
    for (const Deck* deck : decks)
        cardIds.append(cardsOfDeck[deck->persistentId()]);
    return cardIds;
}

qint64 storedRowsBound(ModelContext& context) {
    qint64 rows = 0;
    for (const RecordSchema* schema : {&Event::schema(), &ReviewLog::schema()})
        rows += context.database()
                    .scalar(QStringLiteral("SELECT max(\"pk\") FROM %1").arg(SchemaSql::tableName(*schema)))
                    .toLongLong();
    return rows;
}

QList<ReportInput::MissedCard> mostMissed(ModelContext& context) {
    return mostMissedOf(context, context.fetch<Deck>());
}

ReportInput gather(ModelContext& context, const QDateTime& from, const QDateTime& to, const Common& common) {
    ReportInput input;
    // The few gaps logged outside the window are read first, so that the
    // events are put in a list made once at its full size.
    QList<QList<QVariant>> gapRows;
    const QString notRunning = rawValue(EventKind::appNotRunning);
    for (const FetchRequest& request : appNotRunningPredicate(notRunning, from, to))
        gapRows.append(context.fetchValues(Event::schema(), request, eventColumns));
    input.events = eventsOf(context, from, to, gapRows.size());
    for (const QList<QVariant>& row : std::as_const(gapRows))
        input.events.append(eventOf(EventKind::appNotRunning, row));

    // A record without recordedAt never counts, so the index on it serves.
    for (const QList<QVariant>& row : context.fetchValues(
             BlockRecord::schema(), within(QStringLiteral("recordedAt"), from, to), blockColumns)) {
        if (std::optional<ReportInput::Block> block = blockFrom(blockFieldsOf(row), from, to))
            input.blocks.append(std::move(*block));
    }

    input.reviews = reviewsOf(context, from, to, common.currentUnits);
    input.sessionNames = common.sessionNames;
    input.mostMissed = common.mostMissed;
    input.offTimeBlocks = common.offTimeBlocks;
    input.recordedSince = common.recordedSince;
    return input;
}

ReportInput gather(ModelContext& context, const QDateTime& from, const QDateTime& to) {
    return gather(context, from, to, gatherCommon(context));
}

FetchRequest eventsPredicate(const QDateTime& from, const QDateTime& to) {
    return within(timestampField, from, to);
}

QList<FetchRequest> appNotRunningPredicate(const QString& kind, const QDateTime& from,
                                           const QDateTime& to) {
    const QString kindField = QStringLiteral("kindRaw");
    return {
        FetchRequest().where(kindField, kind).where(timestampField, FetchRequest::Op::less, from),
        FetchRequest()
            .where(kindField, kind)
            .where(timestampField, FetchRequest::Op::greaterOrEqual, to)};
}

FetchRequest reviewsPredicate(const QDateTime& from, const QDateTime& to) {
    return within(timestampField, from, to);
}

std::optional<ReportInput::Block> blockInput(const BlockRecord& record, const QDateTime& from,
                                             const QDateTime& to) {
    return blockFrom({record.occurrenceID(), record.activity(), record.plannedMinutes(),
                      record.actualMinutes(), record.outcomeRaw(), record.recordedAt(),
                      record.kindRaw()},
                     from, to);
}

ReportInput::Review reviewInput(const ReviewLog& log, const CurrentUnits& currentUnits) {
    std::optional<CardPlace> place;
    if (const Card* card = log.card())
        place = CardPlace{card->deckID(), card->unitIndex()};
    return reviewFrom(log.timestamp(), log.resultRaw() == QLatin1String("correct"), log.legacyAtReview(),
                      place, currentUnits);
}

} // namespace ReportBuilder
