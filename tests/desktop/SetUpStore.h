#pragma once

#include "core/Calendar.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"
#include "model/OccurrenceRecord.h"
#include "schedule/DraftSession.h"
#include "schedule/DraftTemplate.h"
#include "schedule/ScheduleDraft.h"
#include "schedule/ScheduleStore.h"
#include "schedule/SessionOccurrence.h"
#include "store/StoreContainer.h"
#include "values/SessionBlock.h"

#include <QDateTime>
#include <QTimeZone>

// A store as a user leaves it after setting Tessilor up: onboarding done, a
// backup made at `now` and the next lock a day later. Saved by the caller.
inline void markSetUp(ModelContext& context, const QDateTime& now) {
    AppSettings* settings = TessilorStore::settings(context);
    settings->setOnboardingDone(true);
    settings->setAccessibilityExplained(true);
    AppState* state = TessilorStore::appState(context);
    state->setLastBackupAt(now);
    state->setNextInterruptAt(now.addDays(1));
}

// One enabled deck of three typed questions about Paris, all answered
// "paris", made at `now`. Saved by the caller.
inline void addParisDeck(ModelContext& context, const QDateTime& now) {
    auto* deck = new Deck(QStringLiteral("geo"), QStringLiteral("Geography"), QStringLiteral("course"),
                          QStringLiteral("Week"), std::nullopt, 1, 1, true, AnswerMode::typed, now);
    context.insert(deck);
    deck->addUnit(new Unit(1, QStringLiteral("Capitals"), UnitStatus::future));
    deck->setCurrentUnit(1, now);
    for (const auto& [id, prompt] : {std::pair{"c1", "Capital of France?"},
                                     std::pair{"c2", "City of the Louvre?"},
                                     std::pair{"c3", "City of the Eiffel Tower?"}}) {
        auto* card = new Card(deck->id(), QString::fromLatin1(id), 1, QString::fromLatin1(prompt),
                              {QStringLiteral("paris")}, std::nullopt, std::nullopt, {});
        card->setDeck(deck);
    }
}

// A set-up store as Tessilor leaves it when it stops in the middle of `block`,
// the one block of session `sessionID` ("Evening study"), which started at
// `start`. Saved by the caller.
inline void markInAWorkBlock(ModelContext& context, const QString& sessionID, const SessionBlock& block,
                             const QDateTime& start) {
    ScheduleDraft draft = ScheduleStore::load(context, Calendar(QTimeZone::utc()));
    draft.templates.insert(sessionID, DraftTemplate{sessionID, QStringLiteral("Evening study"), {block}});
    draft.sessions.insert(sessionID, DraftSession{sessionID, sessionID, start, std::nullopt});
    ScheduleStore::save(draft, context);

    auto* record = new OccurrenceRecord(SessionOccurrence::id(sessionID, start), sessionID, start,
                                        std::nullopt);
    context.insert(record);
    record->setStatus(SessionStatus::active);
    record->setStartedAt(start);
    record->setBlockIndex(0);
    record->setBlockStartedAt(start);
    record->setSnapshotBlocks({block});

    markSetUp(context, start);
}
