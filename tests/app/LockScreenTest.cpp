/*
 * Drives locks from engaging to their end by Return, a held Esc, the reason prompt or a click, and
 * checks the lock's phase, the overlay and the logged skips. The container is built with the
 * screen's overlay, and only then is the screen connected to it. Key events go straight to the
 * overlay, and advancing the fake clock makes holds and retries run out without real waiting.
 */
#include "services/AppServices.h"
#include "app/LockScreen.h"

#include "db/TempStore.h"
#include "lock/LockController.h"
#include "model/Event.h"
#include "platform/fake/FakePlatform.h"
#include "quiz/BackupWriting.h"
#include "schedule/ScheduleStore.h"
#include "session/SessionEngine.h"
#include "session/FakeSessionPresenter.h"
#include "store/EventLog.h"
#include "store/MigrationPlan.h"

#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Reports a path but writes nothing, so the container gets its backup writer without any file
// being made.
class NoBackups final : public BackupWriting {
public:
    QString write(const QDateTime&) override { return QStringLiteral("/dev/null"); }
};

// The real lock screen connected to the service container, on a store
// without decks (a question lock has nothing to ask) and a faked desktop.
class LockScreenTest : public ::testing::Test {
protected:
    LockScreenTest() {
        services = std::make_unique<AppServices>(
            store.open(),
            AppServices::Desktop{platform.clock, [this] { return calendar; }, platform.systemSignals,
                                 platform.permission, platform.probes, platform.keyboard,
                                 platform.presentation, platform.identity, platform.notifications,
                                 platform.loginItem, platform.frontTab, screen.overlay(),
                                 presenter,
                                 [](ModelContext&, EventLog&) { return std::make_unique<NoBackups>(); }});
        screen.connectTo(*services);
    }
    // The container was handed the overlay, the presenter and parts of the platform, so it has to
    // go while they still exist. Declared last, it would be destroyed first anyway; a member added
    // after it would not change this reset.
    ~LockScreenTest() override { services.reset(); }

    // Counts on the fake probes reporting no blocker, since the lock would otherwise only arm. A
    // failed ASSERT_TRUE leaves this helper, not the test that called it.
    void engage() {
        services->lock().fireDue(LockKind::interrupt, platform.clock.now());
        ASSERT_TRUE(services->lock().phase().isEngaged());
    }
    // Sends one event: unless press is false no release follows, so a key sent once stays held
    // down. The result is the overlay's own answer to the event.
    bool key(int code, bool press = true) {
        const QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, code, {});
        return screen.overlay().handleKeyEvent(event);
    }
    // Both ways of skipping, the held Esc and the confirmed prompt, are logged under this one
    // kind; they differ in the reason.
    QList<Event*> skips() { return services->events().events(EventKind::escHold); }

    // Members are built in this order: the calendar sets the platform's start time, and the screen
    // needs the engine and the platform.
    Calendar calendar{QTimeZone("Europe/Berlin")};
    FakePlatform platform{calendar.instant(QDate(2025, 3, 10), QTime(9, 0))};
    TempStore store{TessilorSchemaV4::models()};
    QQmlEngine engine;
    LockScreen screen{{engine, platform.coverWindows, platform.keyboard, platform.escKeys, platform.clock}};
    FakeSessionPresenter presenter;
    std::unique_ptr<AppServices> services;
};

TEST_F(LockScreenTest, AnEngagedLockCoversTheScreensAndReturnEndsOneWithNothingToAsk) {
    engage();
    ASSERT_TRUE(screen.overlay().isShowing());
    EXPECT_EQ(platform.keyboard.keyWindow, screen.overlay().keyWindow());
    ASSERT_NE(services->lock().session(), nullptr);
    EXPECT_EQ(services->lock().session()->phaseKind(), QuizSession::PhaseKind::empty);

    // In the empty phase Return ends the lock. That is not a skip, so the log stays without one.
    EXPECT_TRUE(key(Qt::Key_Return));
    EXPECT_TRUE(services->lock().phase().isIdle());
    EXPECT_FALSE(screen.overlay().isShowing());
    EXPECT_TRUE(skips().isEmpty());
}

TEST_F(LockScreenTest, HoldingEscFiveSecondsSkipsTheLock) {
    engage();
    key(Qt::Key_Escape);
    // Esc was pressed and not released, so the hold runs on the fake clock: at 4.9 s the lock
    // still stands, and the last 100 ms make up the five seconds.
    platform.clock.advance(4900ms);
    EXPECT_TRUE(services->lock().phase().isEngaged());
    platform.clock.advance(100ms);
    EXPECT_TRUE(services->lock().phase().isIdle());
    ASSERT_EQ(skips().size(), 1);
    EXPECT_EQ(skips().first()->reason(), std::nullopt);
}

TEST_F(LockScreenTest, TheTraysSkipAsksItsReasonOverTheLockAndTypingThereNeverTouchesTheLock) {
    engage();
    services->longPress();
    ReasonPrompt& prompt = screen.prompt();
    ASSERT_TRUE(prompt.isOpen());
    EXPECT_EQ(platform.keyboard.keyWindow, prompt.window());

    // Return and a held Esc meant for the prompt do nothing to the lock.
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    // Longer than the five seconds that skip a lock, so a hold that had leaked past the prompt
    // would show here.
    platform.clock.advance(6000ms);
    EXPECT_TRUE(services->lock().phase().isEngaged());

    prompt.confirm(QStringLiteral("in a meeting"));
    EXPECT_FALSE(prompt.isOpen());
    EXPECT_TRUE(services->lock().phase().isIdle());
    ASSERT_EQ(skips().size(), 1);
    EXPECT_EQ(skips().first()->reason(), std::optional(QStringLiteral("in a meeting")));
}

TEST_F(LockScreenTest, APromptWhoseLockClearedClosesAndNeverSkipsTheNextLock) {
    engage();
    services->longPress();
    ASSERT_TRUE(screen.prompt().isOpen());
    screen.overlay().model().simulateCorrect(); // the lock clears under the prompt
    EXPECT_FALSE(screen.prompt().isOpen());
    EXPECT_EQ(platform.keyboard.keyWindow, nullptr);

    platform.clock.advance(60s);
    engage();
    // Confirms the prompt that closed with the first lock. The second lock must stay engaged, and
    // the late reason must not be logged.
    screen.prompt().confirm(QStringLiteral("late"));
    EXPECT_TRUE(services->lock().phase().isEngaged());
    EXPECT_TRUE(skips().isEmpty());
}


TEST_F(LockScreenTest, ASessionNagShowsTheStartNagCardWhoseStartBeginsTheSession) {
    ScheduleDraft draft = ScheduleStore::load(services->context(), calendar);
    const SessionBlock block{0, QStringLiteral("Focus"), QStringLiteral("Maths"), BlockKind::work,
                             25, std::nullopt, {}, {}};
    draft.templates.insert(QStringLiteral("t"),
                           DraftTemplate{QStringLiteral("t"), QStringLiteral("Morning"), {block}});
    // Names its template by the key "t" used above and starts at the present time, so the session
    // is due as soon as the engine starts.
    draft.sessions.insert(QStringLiteral("s"), DraftSession{QStringLiteral("s"), QStringLiteral("t"),
                                                            platform.clock.now(), std::nullopt});
    ScheduleStore::save(draft, services->context());
    services->sessions().start();
    platform.clock.advance(2000ms); // the nag lock engages on its next try
    ASSERT_TRUE(services->lock().phase().isEngaged(LockKind::sessionNag));
    ASSERT_TRUE(screen.overlay().isShowing());

    QQuickWindow* window = screen.overlay().keyWindow();
    // The card's items are found by objectName, so "name" and "startButton" have to match the QML.
    // The text expected is the template's title, not the block's "Focus" or "Maths".
    auto* name = window->findChild<QQuickItem*>(QStringLiteral("name"));
    ASSERT_NE(name, nullptr) << "the start-nag card is not on the lock";
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Morning"));

    auto* start = window->findChild<QQuickItem*>(QStringLiteral("startButton"));
    ASSERT_NE(start, nullptr);
    // mouseClick wants a position in the window, so the button's centre is mapped from its own
    // coordinates to the scene's.
    const QPointF centre = start->mapToScene(QPointF(start->width() / 2, start->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(services->sessions().current());
    EXPECT_TRUE(services->sessions().current()->run.isActive());
    EXPECT_FALSE(services->lock().phase().isEngaged());
    EXPECT_FALSE(screen.overlay().isShowing());
}

} // namespace
