#include "model/Card.h"

#include "model/Deck.h"
#include "values/MissRatio.h"
#include "model/ReviewLog.h"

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
         {QStringLiteral("deck"), FieldType::reference, true, {}, false, false, &Deck::schema(),
          QStringLiteral("cards")}},
        false,
        [] { return new Card; }};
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

FSRSState Card::fsrs() const {
    FSRSState state;
    state.status = textAt(fFsrsStatus);
    state.due = dateAt(fFsrsDue);
    state.stability = realAt(fFsrsStability);
    state.difficulty = realAt(fFsrsDifficulty);
    state.elapsedDays = realAt(fFsrsElapsedDays);
    state.scheduledDays = realAt(fFsrsScheduledDays);
    state.reps = integerAt(fFsrsReps);
    state.lapses = integerAt(fFsrsLapses);
    state.lastReview = optionalDateAt(fFsrsLastReview);
    return state;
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
    if (!missRatio_)
        missRatio_ = MissRatio::ratio(recentMisses(), MissRatio::halfLife);
    return *missRatio_;
}

void Card::linkedRecordsChanged(const Relation& relation) {
    if (relation.child == &ReviewLog::schema())
        missRatio_.reset();
}
