/*
 * Hands keys straight to the overlay's model, without windows or focus. handleKey() returns true
 * when the lock takes a key and false when the key is left to the card, and the answer depends on
 * the session's current phase. Tests therefore set a session first and move it from phase to
 * phase.
 */
#include "ui/lock/OverlayFixture.h"

namespace {

TEST_F(OverlayTest, DigitsAnswerAMultipleChoiceQuestionAndOtherKeysReachTheCard) {
    QuizSession& quiz = makeSession(AnswerMode::multipleChoice);
    OverlayModel& model = overlay.model();
    model.setSession(&quiz);
    ASSERT_EQ(quiz.choices()->options.size(), 3);

    EXPECT_FALSE(model.handleKey(Qt::Key_1, Qt::ControlModifier));
    EXPECT_FALSE(model.handleKey(Qt::Key_5, {}));
    EXPECT_FALSE(model.handleKey(Qt::Key_0, {}));
    EXPECT_FALSE(model.handleKey(Qt::Key_Return, {}));
    // Past the last option: taken, and the session ignores it.
    EXPECT_TRUE(model.handleKey(Qt::Key_4, {}));
    EXPECT_EQ(quiz.phaseKind(), QuizSession::PhaseKind::answering);

    // The correct option's place is read from the session: index 0 is key 1, index 2 is key 3.
    EXPECT_TRUE(model.handleKey(Qt::Key_1 + int(quiz.choices()->correctIndex), {}));
    EXPECT_EQ(quiz.phaseKind(), QuizSession::PhaseKind::correct);
    EXPECT_FALSE(model.handleKey(Qt::Key_Return, {}));
}

TEST_F(OverlayTest, ReturnMovesOnAfterAMissWritesADueBackupAndEndsALockWithNothingToAsk) {
    int simulated = 0;
    OverlayModel& model = overlay.model();
    model.setOnSimulateCorrect([&] { ++simulated; });

    QuizSession& quiz = makeSession();
    model.setSession(&quiz);
    EXPECT_FALSE(model.handleKey(Qt::Key_Return, {})); // the answer field's
    EXPECT_FALSE(model.handleKey(Qt::Key_1, {}));      // typed question: digits are typing
    quiz.submitTyped(QStringLiteral("nope"));
    ASSERT_EQ(quiz.phaseKind(), QuizSession::PhaseKind::missed);
    EXPECT_FALSE(model.handleKey(Qt::Key_A, {}));
    EXPECT_TRUE(model.handleKey(Qt::Key_Enter, {}));
    EXPECT_EQ(quiz.phaseKind(), QuizSession::PhaseKind::answering);

    // The fixture starts with a fresh backup. Clearing its date makes one due, and refreshBackup()
    // lets the running session notice, so the correct answer waits for the backup first.
    state()->setLastBackupAt(std::nullopt);
    context->save();
    quiz.refreshBackup();
    quiz.submitTyped(QStringLiteral("answer"));
    ASSERT_EQ(quiz.phaseKind(), QuizSession::PhaseKind::awaitingBackup);
    EXPECT_TRUE(model.handleKey(Qt::Key_Return, {}));
    EXPECT_EQ(backup.calls, 1);
    EXPECT_EQ(quiz.phaseKind(), QuizSession::PhaseKind::correct);

    // The decks are disabled before the first question is asked, which leaves this session empty.
    // Return then calls the simulate callback.
    QuizSession nothing(*context, events, platform.clock, backup, random);
    settingsWithoutDecks();
    nothing.nextQuestion();
    ASSERT_EQ(nothing.phaseKind(), QuizSession::PhaseKind::empty);
    model.setSession(&nothing);
    EXPECT_FALSE(model.handleKey(Qt::Key_Space, {}));
    EXPECT_TRUE(model.handleKey(Qt::Key_Return, {}));
    EXPECT_EQ(simulated, 1);
}

TEST_F(OverlayTest, NagLocksTakeNoKeysAndShowTheirCardOnlyWhileTheirEngineLives) {
    OverlayModel& model = overlay.model();
    model.setKind(LockKind::sessionNag);
    EXPECT_FALSE(model.handleKey(Qt::Key_Return, {}));
    EXPECT_EQ(model.card(), OverlayModel::Card::Fallback);
    model.setKind(LockKind::session);
    EXPECT_EQ(model.card(), OverlayModel::Card::Fallback);
    // A session asks its question whatever the kind.
    model.setSession(&makeSession());
    EXPECT_EQ(model.card(), OverlayModel::Card::Question);
    // Destroys the session without telling the model, which must fall back by itself and not use
    // the dead pointer.
    session.reset();
    EXPECT_EQ(model.card(), OverlayModel::Card::Fallback);
}

} // namespace
