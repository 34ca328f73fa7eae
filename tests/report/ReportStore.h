/*
 * A Google Test fixture that opens a context on a temporary store and builds the records a report
 * is made from. The builders share that one context and return raw pointers, so a test can change
 * a record after adding it. None of them calls save() itself: a test that reads through a second
 * context has to save first.
 */
#pragma once

#include "db/TempStore.h"
#include "model/BlockRecord.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Event.h"
#include "model/ReviewLog.h"
#include "store/EventLog.h"
#include "store/MigrationPlan.h"

#include <gtest/gtest.h>

#include <optional>

// A store with the whole schema and helpers that write the history a report reads.
class ReportStore : public ::testing::Test {
protected:
    // The order of these three members matters. The context is opened from the store and the event
    // log is built on the context, so they are created in this order and destroyed in reverse.
    TempStore store{TessilorSchemaV4::models()};
    std::unique_ptr<ModelContext> context = store.open();
    EventLog events{*context};

    Event* addEvent(EventKind kind, const QDateTime& at, const EventPayload& payload = {},
                    const std::optional<QString>& reason = std::nullopt) {
        return events.append(kind, reason, payload, at);
    }
    // An event as another version might have written it.
    Event* addRawEvent(const QString& kindRaw, const QDateTime& at, const QByteArray& payload) {
        // Appending takes an EventKind, so the event starts as a known kind and its raw text is
        // overwritten afterwards. That way a kind such as "futureKind", which has no enum value,
        // can be stored.
        Event* event = addEvent(EventKind::appLaunched, at);
        event->setKindRaw(kindRaw);
        event->setPayload(payload);
        return event;
    }
    BlockRecord* addBlock(const std::optional<QDateTime>& recordedAt,
                          const std::optional<QString>& kindRaw = QStringLiteral("work"),
                          const QString& activity = QStringLiteral("Maths"),
                          const QString& outcomeRaw = QStringLiteral("completed"),
                          const std::optional<QString>& occurrenceID = QStringLiteral("s@1"),
                          qint64 planned = 30, qint64 actual = 30) {
        // The constructor takes an enum outcome; setOutcomeRaw then replaces it with the caller's
        // text, which need not name a known outcome.
        auto* record = new BlockRecord(0, activity, planned, actual, BlockOutcome::completed);
        record->setOutcomeRaw(outcomeRaw);
        record->setRecordedAt(recordedAt);
        record->setKindRaw(kindRaw);
        record->setOccurrenceID(occurrenceID);
        context->insert(record);
        return record;
    }
    Deck* addDeck(const QString& id, qint64 currentUnit = 1, bool enabled = true,
                  const std::optional<QString>& promptFont = std::nullopt) {
        auto* deck = new Deck(id, QStringLiteral("Deck ") + id, QStringLiteral("course"),
                              QStringLiteral("Week"), promptFont, currentUnit, 1.0, enabled,
                              AnswerMode::typed, QDateTime(QDate(2025, 1, 1), QTime(), Qt::UTC));
        context->insert(deck);
        return deck;
    }
    // A card of `deck`, or a card that names `deckID` and belongs to no deck.
    Card* addCard(Deck* deck, const QString& cardID, qint64 unit = 1,
                  const QString& deckID = QString()) {
        auto* card =
            new Card(deck ? deck->id() : deckID, cardID, unit, QStringLiteral("Prompt ") + cardID,
                     {QStringLiteral("answer")}, std::nullopt, std::nullopt, {});
        // A card with a deck enters the context through that link, so the deck must already be
        // there, as addDeck leaves it. Only a card without a deck is inserted directly.
        if (deck)
            card->setDeck(deck);
        else
            context->insert(card);
        return card;
    }
    ReviewLog* addLog(Card* card, const QDateTime& at,
                      const QString& resultRaw = QStringLiteral("correct"),
                      const std::optional<bool>& legacy = std::nullopt) {
        auto* log = new ReviewLog(card ? card->key() : QStringLiteral("none"), at,
                                  ReviewResult::correct, 1000, ReviewContext::interrupt);
        // The result passed to the constructor is a placeholder that the raw text replaces.
        log->setResultRaw(resultRaw);
        log->setLegacyAtReview(legacy);
        // As with cards, a log is either linked to its card or inserted alone, in which case its
        // key is "none".
        if (card)
            log->setCard(card);
        else
            context->insert(log);
        return log;
    }
};
