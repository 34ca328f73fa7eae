#pragma once

#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Event.h"
#include "model/ReviewLog.h"
#include "model/Unit.h"
#include "quiz/BackupWriting.h"
#include "store/EventLog.h"
#include "store/MigrationPlan.h"
#include "store/StoreContainer.h"
#include "db/StoreError.h"
#include "db/TempStore.h"

#include <gtest/gtest.h>

#include <optional>

// A store with the whole schema, an event log, and helpers that lay out decks
// the way the quiz tests need them.
class QuizStore : public ::testing::Test {
protected:
    static inline const QDateTime start{QDate(2025, 3, 10), QTime(12, 0), Qt::UTC};

    TempStore store{TessilorSchemaV4::models()};
    std::unique_ptr<ModelContext> context = store.open();
    EventLog events{*context};

    // A deck on unit `currentUnit`, with units 1…`unitCount` stamped done,
    // in progress or future around it.
    Deck* addDeck(const QString& id, double mixWeight = 1, AnswerMode mode = AnswerMode::typed,
                  qint64 currentUnit = 1, qint64 unitCount = 1, bool enabled = true) {
        auto* deck = new Deck(id, id, QStringLiteral("course"), QStringLiteral("Week"),
                              std::nullopt, currentUnit, mixWeight, enabled, mode, start);
        context->insert(deck);
        for (qint64 i = 1; i <= unitCount; ++i)
            deck->addUnit(new Unit(i, QStringLiteral("Week %1").arg(i), UnitStatus::future));
        deck->setCurrentUnit(currentUnit, start);
        return deck;
    }
    Card* addCard(Deck* deck, const QString& cardID, qint64 unit,
                  const QStringList& answers = {QStringLiteral("answer")},
                  const std::optional<QStringList>& distractors = std::nullopt) {
        auto* card = new Card(deck->id(), cardID, unit, QStringLiteral("Prompt ") + cardID, answers,
                              distractors, std::nullopt, {});
        card->setDeck(deck);
        return card;
    }
    ReviewLog* addLog(Card* card, const QDateTime& at, const QString& resultRaw) {
        auto* log =
            new ReviewLog(card->key(), at, ReviewResult::missed, 1000, ReviewContext::interrupt);
        log->setResultRaw(resultRaw);
        log->setCard(card);
        return log;
    }
    AppState* state() { return TessilorStore::appState(*context); }
    AppSettings* settings() { return TessilorStore::settings(*context); }
    qsizetype eventCount(EventKind kind) { return events.events(kind).size(); }
};

// Stands in for the backup writer: records the time and saves, or fails.
class FakeBackupWriter final : public BackupWriting {
public:
    explicit FakeBackupWriter(ModelContext& context) : context_(context) {}

    QString write(const QDateTime& at) override {
        ++calls;
        if (failure)
            throw *failure;
        TessilorStore::appState(context_)->setLastBackupAt(at);
        context_.save();
        return QStringLiteral("/backups/tessilor-backup.json");
    }

    int calls = 0;
    std::optional<StoreError> failure;

private:
    ModelContext& context_;
};
