#pragma once

#include "lock/FakeOverlay.h"
#include "lock/LockController.h"
#include "lock/PresentationOptions.h"
#include "platform/fake/FakePlatform.h"
#include "quiz/QuizSession.h"
#include "quiz/QuizStore.h"

#include <QTimeZone>

#include <memory>

// A lock controller on a real store with every desktop facility faked, on a
// Berlin calendar. One deck with one askable card unless a test changes it.
class LockControllerTest : public QuizStore {
protected:
    struct Calls {
        int phaseHooks = 0;
        int missing = 0;
        QList<LockKind> engaged;
        QList<QPair<LockKind, ClearReason>> cleared;
    };

    LockControllerTest() {
        deck = addDeck(QStringLiteral("spanish"));
        card = addCard(deck, QStringLiteral("c1"), 1);
        state()->setLastBackupAt(start); // no backup step on these locks
        context->save();
    }

    void SetUp() override { build(platform.identity); }

    // (Re)builds the controller, matching applications through `identity`.
    void build(AppIdentity& identity) {
        controller = std::make_unique<LockController>(LockController::Collaborators{
            *context, events, clock, [this] { return calendar; }, probes, identity, systemSignals,
            overlay, presentation, tap,
            [this] {
                return std::make_unique<QuizSession>(*context, events, clock, backup, random);
            }});
        controller->setOnPhaseChanged(nullptr, [this] { ++calls.phaseHooks; });
        controller->setOnAccessibilityMissing(nullptr, [this] { ++calls.missing; });
        controller->setOnSessionLockEngaged(nullptr,
                                            [this](LockKind kind) { calls.engaged.append(kind); });
        controller->setOnSessionLockCleared(nullptr, [this](LockKind kind, ClearReason reason) {
            calls.cleared.append({kind, reason});
        });
    }

    // Arms and (with the default probes) engages a question lock now.
    void engageQuestionLock() {
        controller->fireDue(LockKind::interrupt, clock.now());
        ASSERT_TRUE(controller->phase().isEngaged(LockKind::interrupt));
    }
    void dueAt(const QDateTime& at) {
        state()->setNextInterruptAt(at);
        context->save();
    }

    // The machine's calendar as the controller asks for it; a test may move the zone.
    Calendar calendar{QTimeZone("Europe/Berlin")};
    FakePlatform platform{start};
    FakeClock& clock = platform.clock;
    FakeSystemProbes& probes = platform.probes;
    SystemSignals& systemSignals = platform.systemSignals;
    FakePresentationControl& presentationControl = platform.presentationControl;
    PresentationRequests& requests = platform.presentation;
    FakeKeyboardCapture& tap = platform.keyboard;
    FakeOverlay overlay;
    PresentationOptions presentation{requests};
    FakeBackupWriter backup{*context};
    SeededRandomSource random{7};
    Calls calls;
    Deck* deck = nullptr;
    Card* card = nullptr;
    std::unique_ptr<LockController> controller;
};
