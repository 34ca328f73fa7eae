#include "model/Card.h"

#include "db/ModelContext.h"
#include "model/Deck.h"
#include "model/MissRatioCache.h"
#include "model/ReviewLog.h"
#include "values/MissRatio.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBoundaryFinder>

#include <algorithm>

const RecordSchema& Card::schema() {
    static const RecordSchema entity{
        QStringLiteral("Card"),
        {{QStringLiteral("key"), FieldType::text, false, {}, true},
         {QStringLiteral("cardID"), FieldType::text},
         {QStringLiteral("deckID"), FieldType::text},
         {QStringLiteral("unitIndex"), FieldType::integer},
         {QStringLiteral("prompt"), FieldType::text},
         {QStringLiteral("acceptedAnswers"), FieldType::bytes},
         {QStringLiteral("distractors"), FieldType::bytes, true},
         {QStringLiteral("hint"), FieldType::text, true},
         {QStringLiteral("tags"), FieldType::bytes},
         {QStringLiteral("fsrsStatus"), FieldType::text},
         {QStringLiteral("fsrsDue"), FieldType::date},
         {QStringLiteral("fsrsStability"), FieldType::real},
         {QStringLiteral("fsrsDifficulty"), FieldType::real},
         {QStringLiteral("fsrsElapsedDays"), FieldType::real},
         {QStringLiteral("fsrsScheduledDays"), FieldType::real},
         {QStringLiteral("fsrsReps"), FieldType::integer},
         {QStringLiteral("fsrsLapses"), FieldType::integer},
         {QStringLiteral("fsrsLastReview"), FieldType::date, true},
         {QStringLiteral("seen"), FieldType::integer},
         {QStringLiteral("correct"), FieldType::integer},
         {QStringLiteral("missed"), FieldType::integer},
         {QStringLiteral("streak"), FieldType::integer},
         {QStringLiteral("lastMissedAt"), FieldType::date, true},
         {QStringLiteral("lastCorrectAt"), FieldType::date, true},
         {QStringLiteral("deck"),
          FieldType::reference,
          true,
          {},
          false,
          false,
          &Deck::schema(),
          QStringLiteral("cards")}},
        true,
        [] { return new Card; },
        // Whether a deck has an askable card is answered from the index alone,
        // and so are the card table's rows.
        {{QStringLiteral("deck"), QStringLiteral("unitIndex")},
         {QStringLiteral("deck"), QStringLiteral("missed"), QStringLiteral("cardID"), QStringLiteral("key")}}};
    return entity;
}

Card::Card() : Record(schema()) {}

Card::Card(const QString& deckID, const QString& cardID, qint64 unitIndex, const QString& prompt,
           const QStringList& acceptedAnswers, const std::optional<QStringList>& distractors,
           const std::optional<QString>& hint, const QStringList& tags)
    : Card() {
    setKey(makeKey(deckID, cardID));
    setDeckID(deckID);
    setCardID(cardID);
    setUnitIndex(unitIndex);
    setPrompt(prompt);
    setAcceptedAnswers(acceptedAnswers);
    setDistractors(distractors);
    setHint(hint);
    setTags(tags);
    setFsrs(FSRSState::initial());
}

QString Card::makeKey(const QString& deckID, const QString& cardID) {
    qsizetype characters = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, deckID);
    while (graphemes.toNextBoundary() > 0)
        ++characters;
    return QString::number(characters) + QLatin1Char(':') + deckID + QLatin1Char('/') + cardID;
}

namespace {

// The nine FSRS columns in order, from any source of a field's value.
template <typename ValueAt> FSRSState fsrsFrom(ValueAt valueAt) {
    FSRSState state;
    state.status = valueAt(Card::fFsrsStatus).toString();
    state.due = valueAt(Card::fFsrsDue).toDateTime();
    state.stability = valueAt(Card::fFsrsStability).toDouble();
    state.difficulty = valueAt(Card::fFsrsDifficulty).toDouble();
    state.elapsedDays = valueAt(Card::fFsrsElapsedDays).toDouble();
    state.scheduledDays = valueAt(Card::fFsrsScheduledDays).toDouble();
    state.reps = valueAt(Card::fFsrsReps).toLongLong();
    state.lapses = valueAt(Card::fFsrsLapses).toLongLong();
    const QVariant lastReview = valueAt(Card::fFsrsLastReview);
    if (lastReview.isValid())
        state.lastReview = lastReview.toDateTime();
    return state;
}

} // namespace

FSRSState Card::fsrs() const {
    return fsrsFrom([this](int field) { return value(field); });
}

QList<Card::DrawValues> Card::drawValues(ModelContext& context, qint64 deckId) {
    const QList<int> fields{
        fKey,           fUnitIndex,      fMissed,          fFsrsStatus,        fFsrsDue,
        fFsrsStability, fFsrsDifficulty, fFsrsElapsedDays, fFsrsScheduledDays, fFsrsReps,
        fFsrsLapses,    fFsrsLastReview};
    QStringList names{QStringLiteral("pk")};
    for (int field : fields)
        names.append(schema().fields[field].name);
    const QList<QList<QVariant>> rows =
        context.fetchValues(schema(), FetchRequest().where(QStringLiteral("deck"), deckId), names);
    QList<DrawValues> result;
    result.reserve(rows.size());
    for (const QList<QVariant>& row : rows) {
        DrawValues values;
        values.id = row[0].toLongLong();
        values.key = row[1].toString();
        values.unitIndex = row[2].toLongLong();
        values.missed = row[3].toLongLong();
        values.fsrs = fsrsFrom([&](int field) { return row[1 + fields.indexOf(field)]; });
        result.append(std::move(values));
    }
    return result;
}

QStringList Card::primaryAnswers(ModelContext& context, const FetchRequest& request) {
    QStringList answers;
    for (const QList<QVariant>& row :
         context.fetchValues(schema(), request, {QStringLiteral("acceptedAnswers")})) {
        // Stored as a compact JSON array, as Record keeps every list.
        const QJsonArray accepted = QJsonDocument::fromJson(row[0].toByteArray()).array();
        answers.append(accepted.isEmpty() ? QString() : accepted.first().toString());
    }
    return answers;
}

void Card::setFsrs(const FSRSState& state) {
    setValue(fFsrsStatus, state.status);
    setValue(fFsrsDue, state.due);
    setValue(fFsrsStability, state.stability);
    setValue(fFsrsDifficulty, state.difficulty);
    setValue(fFsrsElapsedDays, state.elapsedDays);
    setValue(fFsrsScheduledDays, state.scheduledDays);
    setValue(fFsrsReps, state.reps);
    setValue(fFsrsLapses, state.lapses);
    setValue(fFsrsLastReview, optionalValue(state.lastReview));
}

Deck* Card::deck() const {
    return referenceAs<Deck>(fDeck);
}

void Card::setDeck(Deck* deck) {
    setReference(fDeck, deck);
}

QList<ReviewLog*> Card::reviews() const {
    return linkedRecordsAs<ReviewLog>(ReviewLog::schema(), ReviewLog::fCard);
}

void Card::addReview(ReviewLog* log) {
    log->setCard(this);
}

QString Card::primaryAnswer() const {
    const QStringList answers = acceptedAnswers();
    return answers.isEmpty() ? QString() : answers.front();
}

QList<bool> Card::recentMisses() const {
    QList<ReviewLog*> logs = reviews();
    std::stable_sort(logs.begin(), logs.end(), [](const ReviewLog* a, const ReviewLog* b) {
        return a->timestamp() < b->timestamp();
    });
    QList<bool> misses;
    misses.reserve(logs.size());
    for (const ReviewLog* log : logs)
        misses.append(log->resultRaw() != QLatin1String("correct"));
    return misses;
}

double Card::missRatio() const {
    if (!isInserted())
        return MissRatio::ratio(recentMisses(), MissRatio::halfLife);
    if (const std::optional<double> known = MissRatioCache::find(*context(), persistentId()))
        return *known;
    const double ratio = MissRatio::ratio(recentMisses(), MissRatio::halfLife);
    MissRatioCache::remember(*context(), persistentId(), ratio);
    return ratio;
}

void Card::linkedRecordsChanged(const Relation& relation) {
    if (relation.child == &ReviewLog::schema() && isInserted())
        MissRatioCache::forget(*context(), persistentId());
}
