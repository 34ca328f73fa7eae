/*
 * Puts decks, units, cards and review logs straight into the store and gives tests the screen's
 * model over the same services. Each helper that adds something saves at once, so a failure armed
 * with failNextSave has to be set after them or it is spent on their save. A deck has to exist
 * before its units and cards, and a card before its logs.
 */
#pragma once

#include "services/ServicesFixture.h"

#include "db/ModelContext.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/ReviewLog.h"
#include "model/Unit.h"
#include "ui/decks/DecksModel.h"

#include <memory>

// A decks screen over a store of its own; decks are added straight to the store.
struct DecksFixture : ServicesFixture {
    ModelContext& context() { return services->context(); }

    Deck* addDeck(const QString& id, double weight = 1.0, bool enabled = true,
                  const QString& name = {}) {
        auto* deck = new Deck(id, name.isEmpty() ? id : name, QString(), QStringLiteral("Week"),
                              std::nullopt, 1, weight, enabled, AnswerMode::typed, at(8, 0));
        context().insert(deck);
        context().save();
        return deck;
    }
    Unit* addUnit(Deck* deck, qint64 index, const QString& label) {
        auto* unit = new Unit(index, label, UnitStatus::future);
        context().insert(unit);
        deck->addUnit(unit);
        context().save();
        return unit;
    }
    Card* addCard(Deck* deck, const QString& cardID, const QStringList& answers,
                  qint64 unitIndex = 1) {
        auto* card = new Card(deck->id(), cardID, unitIndex, QStringLiteral("Prompt ") + cardID,
                              answers, std::nullopt, std::nullopt, {});
        context().insert(card);
        deck->addCard(card);
        context().save();
        return card;
    }
    // Answers logged oldest first; true is a miss.
    void logAnswers(Card* card, const QList<bool>& misses) {
        // Times lie one second apart, so the order of the answers never rests on a tie.
        for (qsizetype i = 0; i < misses.size(); ++i) {
            auto* log = new ReviewLog(card->key(), at(8, 0).addSecs(i),
                                      misses[i] ? ReviewResult::missed : ReviewResult::correct, 900,
                                      ReviewContext::interrupt);
            context().insert(log);
            card->addReview(log);
        }
        // The card's counters are kept apart from its logs and raised here by hand: {true, false}
        // on a new card makes 1 missed and 2 seen.
        card->setMissed(card->missed() + misses.count(true));
        card->setSeen(card->seen() + misses.size());
        context().save();
    }
    DecksModel& screen() {
        // Built on first use, so a test decides what is stored before the model first reads.
        if (!model)
            model = std::make_unique<DecksModel>(*services);
        return *model;
    }

    // Declared in the derived struct, so it is destroyed before the services it was built on.
    std::unique_ptr<DecksModel> model;
};
