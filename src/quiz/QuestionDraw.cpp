// Drawing a question: which decks can ask, the deck and card draws, the
// recently asked keys, the re-ask gap and the multiple-choice options.
#include "quiz/QuizSession.h"

#include "model/AppSettings.h"
#include "model/AppState.h"
#include "values/MissRatio.h"
#include "model/ReviewLog.h"
#include "model/Unit.h"
#include "quiz/AnswerNormaliser.h"
#include "db/ModelContext.h"
#include "store/StoreContainer.h"

#include <QSet>

#include <algorithm>

namespace {

// Card ids closer than this share one range query.
constexpr qint64 rangeGapLimit = 64;
// More separate ranges than this are read as one range from the first id to the last.
constexpr qsizetype rangeCountLimit = 16;

struct IdRange {
    qint64 from;
    qint64 to;
};

// Sorted ids as a few ranges: the cards of a deck are mostly stored together.
QList<IdRange> rangesOf(QList<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    QList<IdRange> ranges;
    for (qint64 id : ids) {
        if (!ranges.isEmpty() && id - ranges.back().to <= rangeGapLimit)
            ranges.back().to = id;
        else
            ranges.append({id, id});
    }
    if (ranges.size() > rangeCountLimit)
        ranges = {{ranges.front().from, ranges.back().to}};
    return ranges;
}

struct LoggedAnswer {
    qint64 timestampMs;
    bool missed;
};

// The recent miss ratio of each card of `cards`, from its review logs. One
// query per range of card ids instead of one per card: a draw weighs
// thousands of cards. The logs come back in stored order and are sorted by
// time per card, stably, exactly as Card::recentMisses does.
QHash<const Card*, double> recentMissRatios(const QList<const Card*>& cards) {
    QHash<const Card*, double> ratios;
    ratios.reserve(cards.size());
    ModelContext* context = nullptr;
    QHash<qint64, QList<LoggedAnswer>> histories;
    histories.reserve(cards.size());
    for (const Card* card : cards) {
        if (const std::optional<double> known = card->knownMissRatio()) {
            ratios.insert(card, *known);
        } else if (card->isInserted() && (context == nullptr || card->context() == context)) {
            context = card->context();
            histories.insert(card->persistentId(), {});
        } else {
            ratios.insert(card, card->missRatio());
        }
    }
    if (context == nullptr)
        return ratios;

    // Only the three columns, straight from the index: no log records are made.
    const QStringList columns{QStringLiteral("card"), QStringLiteral("timestamp"),
                              QStringLiteral("resultRaw")};
    for (const IdRange& range : rangesOf(histories.keys())) {
        const QList<QList<QVariant>> logs = context->fetchValues(
            ReviewLog::schema(),
            FetchRequest()
                .where(QStringLiteral("card"), FetchRequest::Op::greaterOrEqual, range.from)
                .where(QStringLiteral("card"), FetchRequest::Op::lessOrEqual, range.to),
            columns);
        for (const QList<QVariant>& log : logs) {
            const auto history = histories.find(log[0].toLongLong());
            if (history == histories.end())
                continue;
            history->append({log[1].toDateTime().toMSecsSinceEpoch(),
                             log[2].toString() != QLatin1String("correct")});
        }
    }
    QList<bool> flags;
    for (const Card* card : cards) {
        if (ratios.contains(card))
            continue;
        QList<LoggedAnswer>& history = histories[card->persistentId()];
        std::stable_sort(history.begin(), history.end(),
                         [](const LoggedAnswer& a, const LoggedAnswer& b) {
                             return a.timestampMs < b.timestampMs;
                         });
        flags.clear();
        for (const LoggedAnswer& answer : std::as_const(history))
            flags.append(answer.missed);
        const double ratio = MissRatio::ratio(flags, Selector::missRatioHalfLife);
        card->rememberMissRatio(ratio);
        ratios.insert(card, ratio);
    }
    return ratios;
}

// The candidates of the deck's cards, in the deck's order. With `weighing`,
// only what the draw's weights depend on is worked out: a card of a unit not
// yet started weighs nothing whatever it holds, and one missed fewer than
// twice has a miss factor of 1 whatever its history; their logs and recall
// are not read and stay at the neutral values.
QList<SelectionCandidate> candidatesOf(const Deck& deck, const QDateTime& now,
                                       const SpacedRepetition& scheduler,
                                       const SelectionDeckContext* weighing) {
    const QList<Card*> cards = deck.cards();
    auto counts = [weighing](const Card* card) {
        return weighing == nullptr || !weighing->futureUnitIndices.contains(card->unitIndex());
    };
    QList<const Card*> withHistory;
    withHistory.reserve(cards.size());
    for (const Card* card : cards) {
        if (counts(card) && (weighing == nullptr || card->missed() >= Selector::missThreshold))
            withHistory.append(card);
    }
    const QHash<const Card*, double> ratios = recentMissRatios(withHistory);
    QList<SelectionCandidate> result;
    result.reserve(cards.size());
    for (const Card* card : cards) {
        result.append({card->key(), card->unitIndex(), card->missed(), ratios.value(card),
                       counts(card) ? scheduler.retrievability(card->fsrs(), now) : 1.0});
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
    return candidatesOf(deck, now, scheduler, nullptr);
}

SelectionDeckContext QuizSession::selectionContext(const Deck& deck,
                                                   const QStringList& recentlyAsked) {
    return {deck.currentUnitIndex(), deck.previousUnitIndex(), futureUnitIndices(deck),
            recentlyAsked};
}

bool QuizSession::deckHasAskableCards(const Deck& deck) {
    if (!deck.enabled())
        return false;
    const QList<Card*> cards = deck.cards();
    if (cards.isEmpty())
        return false;
    const QSet<qint64> future = futureUnitIndices(deck);
    return future.isEmpty() || std::any_of(cards.cbegin(), cards.cend(), [&](const Card* card) {
               return !future.contains(card->unitIndex());
           });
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
    const QList<SelectionCandidate> offered = candidatesOf(*deck, now, scheduler_, &selection);
    qint64 percent = Selector::defaultGapPercent;
    try {
        percent = TessilorStore::settings(context_)->questionGapPercent();
    } catch (const std::exception&) {
        // The default gap.
    }
    const std::optional<SelectionCandidate> picked =
        Selector::pickUsing(offered, selection, percent, random_);
    if (!picked) {
        setPhase(Phase::of(PhaseKind::empty));
        return;
    }
    const QList<Card*> cards = deck->cards();
    const auto found = std::find_if(cards.cbegin(), cards.cend(),
                                    [&](const Card* c) { return c->key() == picked->id; });
    if (found == cards.cend()) {
        setPhase(Phase::of(PhaseKind::empty));
        return;
    }
    Card* card = *found;

    if (deck_ != deck) {
        deck_ = deck;
        emit deckChanged();
    }
    if (card_ != card) {
        card_ = card;
        emit cardChanged();
    }
    const auto currentUnitCards =
        std::count_if(cards.cbegin(), cards.cend(),
                      [deck](const Card* c) { return c->unitIndex() == deck->currentUnitIndex(); });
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
    const QList<Card*> deckCards = deck.cards();
    QStringList firstPool;
    for (const Card* other : deckCards) {
        if (other->key() != key && other->unitIndex() == card.unitIndex())
            firstPool.append(other->primaryAnswer());
    }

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
        for (const Card* other : deckCards) {
            if (other->key() != key && other->unitIndex() != card.unitIndex())
                secondPool.append(other->primaryAnswer());
        }
        QList<Deck*> decks;
        try {
            decks = TessilorStore::decks(context_);
        } catch (const std::exception&) {
            // Without the other decks' answers.
        }
        for (const Deck* other : std::as_const(decks)) {
            if (other->id() == deck.id())
                continue;
            for (const Card* otherCard : other->cards())
                secondPool.append(otherCard->primaryAnswer());
        }
    }
    return MultipleChoiceOptions::make(card.primaryAnswer(), card.acceptedAnswers(),
                                       card.distractors(), firstPool, secondPool, random_);
}
