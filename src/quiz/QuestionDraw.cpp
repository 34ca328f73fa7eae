// Drawing a question: which decks can ask, the deck and card draws, the
// recently asked keys, the re-ask gap and the multiple-choice options.
#include "quiz/QuizSession.h"

#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/MissRatioCache.h"
#include "model/Unit.h"
#include "quiz/AnswerNormaliser.h"
#include "store/StoreContainer.h"

#include <QSet>

#include <algorithm>

namespace {

// The candidates of a deck's cards, in the deck's order, from their draw
// values. Only what the draw's weights depend on is worked out: a card of a
// unit not yet started weighs nothing whatever it holds, and one missed fewer
// than twice has a miss factor of 1 whatever its history; their logs and
// recall are not read and stay at the neutral values.
QList<SelectionCandidate> candidatesOf(ModelContext& context, const QList<Card::DrawValues>& cards,
                                       const QDateTime& now, const SpacedRepetition& scheduler,
                                       const SelectionDeckContext& weighing) {
    auto counts = [&weighing](const Card::DrawValues& card) {
        return !weighing.futureUnitIndices.contains(card.unitIndex);
    };
    QList<qint64> withHistory;
    for (const Card::DrawValues& card : cards) {
        if (counts(card) && card.missed >= Selector::missThreshold)
            withHistory.append(card.id);
    }
    const QHash<qint64, double> ratios = MissRatioCache::ratios(context, withHistory);
    QList<SelectionCandidate> result;
    result.reserve(cards.size());
    for (const Card::DrawValues& card : cards) {
        result.append({card.key, card.unitIndex, card.missed, ratios.value(card.id),
                       counts(card) ? scheduler.retrievability(card.fsrs, now) : 1.0});
    }
    return result;
}

// Units whose status is neither "done" nor "inProgress" (any other text too).
QSet<qint64> futureUnitIndices(const Deck& deck) {
    QSet<qint64> indices;
    for (const Unit* unit : deck.units()) {
        if (unit->status() == UnitStatus::future)
            indices.insert(unit->index());
    }
    return indices;
}

// `key` first, then the old keys without it, at most `limit` in all.
QStringList withAskedFirst(const QStringList& keys, const QString& key, qsizetype limit) {
    QStringList result{key};
    for (const QString& old : keys) {
        if (result.size() >= limit)
            break;
        if (old != key)
            result.append(old);
    }
    return result;
}

} // namespace

QList<SelectionCandidate> QuizSession::candidates(const Deck& deck, const QDateTime& now,
                                                  const SpacedRepetition& scheduler) {
    // Every card as a record, every value worked out: the reference the draw's
    // value path is held to.
    QList<SelectionCandidate> result;
    for (const Card* card : deck.cards()) {
        result.append({card->key(), card->unitIndex(), card->missed(), card->missRatio(),
                       scheduler.retrievability(card->fsrs(), now)});
    }
    return result;
}

QList<SelectionCandidate> QuizSession::drawCandidates(const Deck& deck, const QDateTime& now,
                                                      const SpacedRepetition& scheduler,
                                                      const SelectionDeckContext& selection) {
    if (!deck.isInserted())
        return {};
    return candidatesOf(*deck.context(), deck.cardDrawValues(), now, scheduler, selection);
}

SelectionDeckContext QuizSession::selectionContext(const Deck& deck,
                                                   const QStringList& recentlyAsked) {
    return {deck.currentUnitIndex(), deck.previousUnitIndex(), futureUnitIndices(deck),
            recentlyAsked};
}

bool QuizSession::deckHasAskableCards(const Deck& deck) {
    return deck.enabled() && deck.hasCardOutside(futureUnitIndices(deck));
}

std::optional<QString> QuizSession::pickDeck(const QHash<QString, double>& weights) {
    return Selector::pickDeck(weights, random_);
}

void QuizSession::nextQuestion() {
    const QDateTime now = clock_.now();
    AppState* state = nullptr;
    try {
        state = TessilorStore::appState(context_);
    } catch (const std::exception&) {
        setPhase(Phase::of(PhaseKind::empty));
        return;
    }
    QList<Deck*> decks;
    try {
        decks = TessilorStore::decks(context_);
    } catch (const std::exception&) {
        // No decks: nothing to ask.
    }
    QHash<QString, Deck*> askable;
    QHash<QString, double> weights;
    for (Deck* deck : std::as_const(decks)) {
        if (!deckHasAskableCards(*deck))
            continue;
        askable.insert(deck->id(), deck);
        weights.insert(deck->id(), deck->mixWeight());
    }
    const std::optional<QString> deckID = pickDeck(weights);
    Deck* deck = deckID ? askable.value(*deckID) : nullptr;
    if (deck == nullptr) {
        setPhase(Phase::of(PhaseKind::empty));
        return;
    }

    const SelectionDeckContext selection = selectionContext(*deck, state->recentlyAskedKeys());
    qint64 percent = Selector::defaultGapPercent;
    try {
        percent = TessilorStore::settings(context_)->questionGapPercent();
    } catch (const std::exception&) {
        // The default gap.
    }
    Card* card = nullptr;
    qsizetype currentUnitCards = 0;
    try {
        const QList<Card::DrawValues>& cards = deck->cardDrawValues();
        const std::optional<SelectionCandidate> picked = Selector::pickUsing(
            drawCandidates(*deck, now, scheduler_, selection), selection, percent, random_);
        if (picked)
            card =
                context_.fetchFirst<Card>(FetchRequest().where(QStringLiteral("key"), picked->id));
        currentUnitCards = std::count_if(cards.cbegin(), cards.cend(), [deck](const auto& c) {
            return c.unitIndex == deck->currentUnitIndex();
        });
    } catch (const std::exception&) {
        card = nullptr; // the cards could not be read: nothing to ask
    }
    if (card == nullptr) {
        setPhase(Phase::of(PhaseKind::empty));
        return;
    }

    if (deck_ != deck) {
        deck_ = deck;
        emit deckChanged();
    }
    if (card_ != card) {
        card_ = card;
        emit cardChanged();
    }
    assign(reaskGap_, Selector::gapCount(currentUnitCards, percent), &QuizSession::reaskGapChanged);

    state->setRecentlyAskedKeys(
        withAskedFirst(state->recentlyAskedKeys(), card->key(), recentlyAskedLimit));
    try {
        context_.save();
    } catch (const std::exception&) {
        // The keys stay pending and go with the next save, normally the answer's.
    }

    std::optional<MultipleChoiceOptions> choices;
    if (deck->answerMode() == AnswerMode::multipleChoice) {
        MultipleChoiceOptions built = buildChoices(*deck, *card);
        if (built.options.size() >= fewestChoices)
            choices = std::move(built);
    }
    assign(choices_, choices, &QuizSession::choicesChanged);
    assign(askedAt_, now, &QuizSession::askedAtChanged);
    setPhase(Phase::of(PhaseKind::answering));
}

MultipleChoiceOptions QuizSession::buildChoices(const Deck& deck, const Card& card) {
    const QString key = card.key();
    const qint64 deckId = deck.persistentId();
    // The answers are read by query, in the deck's order; no other card
    // becomes a record.
    auto answersOf = [this, &key](FetchRequest request) {
        try {
            return Card::primaryAnswers(
                context_, request.where(QStringLiteral("key"), FetchRequest::Op::notEqual, key));
        } catch (const std::exception&) {
            return QStringList(); // without these answers
        }
    };
    const QStringList firstPool =
        answersOf(FetchRequest()
                      .where(QStringLiteral("deck"), deckId)
                      .where(QStringLiteral("unitIndex"), card.unitIndex()));

    // The second pool is drawn from only when the card's own distractors and
    // its unit's answers give fewer than three distinct ones (how many they
    // give does not depend on their order). Otherwise gathering every other
    // deck's answers would read every card of the store for nothing.
    QSet<QString> seen{AnswerNormaliser::normalise(card.primaryAnswer())};
    for (const QString& accepted : card.acceptedAnswers())
        seen.insert(AnswerNormaliser::normalise(accepted));
    QStringList chosen;
    MultipleChoiceOptions::appendUnique(card.distractors().value_or(QStringList()), seen, chosen);
    MultipleChoiceOptions::appendUnique(firstPool, seen, chosen);
    QStringList secondPool;
    if (chosen.size() < MultipleChoiceOptions::maximumDistractors) {
        secondPool = answersOf(
            FetchRequest()
                .where(QStringLiteral("deck"), deckId)
                .where(QStringLiteral("unitIndex"), FetchRequest::Op::notEqual, card.unitIndex()));
        QList<Deck*> decks;
        try {
            decks = TessilorStore::decks(context_);
        } catch (const std::exception&) {
            // Without the other decks' answers.
        }
        for (const Deck* other : std::as_const(decks)) {
            if (other->id() != deck.id())
                secondPool +=
                    answersOf(FetchRequest().where(QStringLiteral("deck"), other->persistentId()));
        }
    }
    return MultipleChoiceOptions::make(card.primaryAnswer(), card.acceptedAnswers(),
                                       card.distractors(), firstPool, secondPool, random_);
}
