/*
 * Tests the prompt that asks for a reason before a lock action goes ahead. The fixture connects
 * the prompt's signals to the overlay controller and lets the prompt read the current lock through
 * a callback, so a test changes the lock by assigning to the fixture's copy. Each confirmed reason
 * is recorded by the handler.
 */
#include "ui/lock/OverlayFixture.h"
#include "ui/lock/ReasonPrompt.h"

#include <QQuickWindow>

namespace {

class ReasonPromptTest : public OverlayTest {
protected:
    void SetUp() override {
        QObject::connect(&prompt, &ReasonPrompt::opened, &overlay,
                         &OverlayWindowController::promptOpened);
        QObject::connect(&prompt, &ReasonPrompt::closed, &overlay,
                         &OverlayWindowController::promptClosed);
    }

    void present() {
        prompt.present(QStringLiteral("Skip this question"), QStringLiteral("Why?"),
                       QStringLiteral("Skip"),
                       [this](const QString& reason) {
                           handled.append(reason);
                           // Sampled inside the handler, because a check after confirm() returns
                           // could not tell whether closing came before or after the handler ran.
                           openWhenHandled = prompt.isOpen();
                       },
                       lock);
    }

    LockPhase lock = LockPhase::engaged(LockKind::interrupt, start);
    // The callback reads the member at each call, so a later assignment to it is seen. The member
    // is declared first and therefore outlives the prompt.
    ReasonPrompt prompt{{engine, platform.coverWindows, [this] { return lock; }}};
    QStringList handled;
    // Starts true so that the test expecting false fails if the handler never ran.
    bool openWhenHandled = true;
};

TEST_F(ReasonPromptTest, ConfirmingClosesThePromptFirstAndHandsOverTheReasonAsTyped) {
    present();
    ASSERT_TRUE(prompt.isOpen());
    QQuickWindow* window = prompt.window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(platform.coverWindows.windows.value(window).level, CoverWindows::Level::Shielding);
    EXPECT_TRUE(overlay.promptOpen());

    // A reason of only white space counts as none: the prompt stays open and the handler is not
    // called.
    prompt.confirm(QStringLiteral(" \n\t "));
    EXPECT_TRUE(prompt.isOpen());
    EXPECT_TRUE(handled.isEmpty());

    prompt.confirm(QStringLiteral(" a call came in "));
    EXPECT_FALSE(prompt.isOpen());
    EXPECT_FALSE(openWhenHandled);
    EXPECT_EQ(handled, QStringList{QStringLiteral(" a call came in ")});
    EXPECT_FALSE(overlay.promptOpen());
}

TEST_F(ReasonPromptTest, CancellingOrReplacingAPromptNeverRunsItsHandler) {
    present();
    prompt.dismiss();
    EXPECT_FALSE(prompt.isOpen());

    present();
    QQuickWindow* first = prompt.window();
    present();
    EXPECT_NE(prompt.window(), first);
    EXPECT_FALSE(first->isVisible());
    // Of three prompts, one was dismissed and one replaced, so one reason in the list means only
    // the last handler ran.
    prompt.confirm(QStringLiteral("why"));
    EXPECT_EQ(handled.size(), 1);
}

TEST_F(ReasonPromptTest, ThePromptBelongsToItsLock) {
    // Its lock clears: the prompt closes.
    present();
    lock = LockPhase::idle();
    prompt.lockChanged();
    EXPECT_FALSE(prompt.isOpen());

    // Another lock of the same kind came meanwhile: confirming does nothing.
    lock = LockPhase::engaged(LockKind::interrupt, start);
    present();
    // Same kind, but begun 60 seconds later, and lockChanged() is not called: confirm() itself has
    // to notice that the lock differs.
    lock = LockPhase::engaged(LockKind::interrupt, start.addSecs(60));
    prompt.confirm(QStringLiteral("too late"));
    EXPECT_FALSE(prompt.isOpen());
    EXPECT_TRUE(handled.isEmpty());

    // Asked over no engaged lock: nothing is shown.
    lock = LockPhase::armed(LockKind::interrupt, start);
    present();
    EXPECT_FALSE(prompt.isOpen());
}

TEST_F(ReasonPromptTest, TheConfirmButtonIsDimmedUntilAReasonIsGiven) {
    present();
    QObject* view = prompt.window()->property("view").value<QObject*>();
    ASSERT_NE(view, nullptr);
    auto* button = view->findChild<QObject*>(QStringLiteral("confirmButton"));
    ASSERT_NE(button, nullptr);
    // The last case shows that spaces around a reason do not count against it.
    for (const auto& [reason, given] : {std::pair{QStringLiteral(""), false},
                                        {QStringLiteral("  \n "), false},
                                        {QStringLiteral(" x "), true}}) {
        view->setProperty("reason", reason);
        EXPECT_EQ(button->property("enabled").toBool(), given) << reason.toStdString();
        EXPECT_EQ(button->property("opacity").toDouble(), given ? 1.0 : 0.5);
    }
}

} // namespace
