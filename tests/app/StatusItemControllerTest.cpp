#include "app/StatusItemController.h"

#include "app/TessilorWindow.h"
#include "app/TrayFixture.h"

#include <QPointer>
#include <QQmlEngine>
#include <QTest>

using namespace std::chrono_literals;

namespace {

class StatusItemControllerTest : public TrayFixture {
protected:
    StatusItemControllerTest() {
        controller = std::make_unique<StatusItemController>(*services, engine, platform.coverWindows,
                                                            [this] { return dark; });
        controller->show();
    }

    bool dark = false;
    QQmlEngine engine;
    std::unique_ptr<StatusItemController> controller;
};

} // namespace

TEST_F(StatusItemControllerTest, IdleItWakesForNothingAndRedrawsNothing) {
    ASSERT_TRUE(controller->lastState());
    EXPECT_EQ(*controller->lastState(), MenuBarIcon::State::normal(10, QStringLiteral("#111111")));
    EXPECT_FALSE(controller->countdownRunning());
    EXPECT_FALSE(controller->pulseRunning());
    const int draws = controller->drawCount();
    controller->refresh();
    platform.clock.advance(10min);
    EXPECT_EQ(controller->drawCount(), draws);

    // A change it shows is signalled and drawn on the next turn, once.
    TessilorStore::appState(context())->setTierIndex(3);
    context().save();
    services->reloadState();
    platform.clock.runPending();
    EXPECT_EQ(*controller->lastState(), MenuBarIcon::State::normal(30, QStringLiteral("#ea580c")));
    EXPECT_EQ(controller->drawCount(), draws + 1);

    // So is a switch to a dark panel.
    dark = true;
    controller->refresh();
    EXPECT_EQ(controller->drawCount(), draws + 2);
}

TEST_F(StatusItemControllerTest, ACountdownTicksTheTooltipEverySecondAndThePictureOnlyWhenItsFigureTurns) {
    scheduleStudy(at(9, 0));
    services->sessions().startSession();
    platform.clock.runPending();
    ASSERT_EQ(controller->lastState()->kind, MenuBarIcon::State::Kind::pill);
    EXPECT_TRUE(controller->countdownRunning());
    EXPECT_EQ(controller->toolTip(), QStringLiteral("Tessilor\nWork block · 10:00 left"));
    const int draws = controller->drawCount();

    platform.clock.advance(1s);
    EXPECT_EQ(controller->toolTip(), QStringLiteral("Tessilor\nWork block · 09:59 left"));
    EXPECT_EQ(controller->drawCount(), draws); // still "10" on the pill
    platform.clock.advance(1min);
    EXPECT_EQ(controller->drawCount(), draws + 1);

    services->sessions().endEarly(QStringLiteral("done for today"));
    platform.clock.runPending();
    EXPECT_NE(controller->lastState()->kind, MenuBarIcon::State::Kind::pill);
    EXPECT_FALSE(controller->countdownRunning());
}

TEST_F(StatusItemControllerTest, AWaitingLockPulsesUntilItEngages) {
    addAskableDeck();
    setNextInterrupt(platform.clock.now());
    platform.probes.next.cameraInUse = true;
    services->lock().fireDue(LockKind::interrupt, platform.clock.now());
    platform.clock.runPending();
    ASSERT_EQ(controller->lastState()->kind, MenuBarIcon::State::Kind::deferred);
    EXPECT_TRUE(controller->pulseRunning());
    const int draws = controller->drawCount();
    platform.clock.advance(1000ms);
    EXPECT_GE(controller->drawCount(), draws + 5);

    platform.probes.next.cameraInUse = false;
    platform.clock.advance(2s); // the lock's retry engages it
    ASSERT_TRUE(services->lock().phase().isEngaged());
    EXPECT_FALSE(controller->pulseRunning());
}

TEST_F(StatusItemControllerTest, TheDropdownOpensClosesAndIsClosedByTheHold) {
    controller->toggleDropdown();
    ASSERT_TRUE(controller->dropdownVisible());
    ASSERT_NE(controller->dropdownWindow(), nullptr);
    EXPECT_EQ(controller->dropdownWindow()->width(), 352);
    controller->toggleDropdown();
    EXPECT_FALSE(controller->dropdownVisible());

    controller->openDropdown();
    services->longPress(); // nothing to end or skip: it only closes the dropdown
    EXPECT_FALSE(controller->dropdownVisible());
}

// Opened after a session was added for today, the dropdown is sized and
// placed for its new rows before it shows, not a frame later.
TEST_F(StatusItemControllerTest, TheDropdownIsAsTallAsWhatItShowsEachTimeItOpens) {
    controller->openDropdown();
    TessilorWindow* window = controller->dropdownWindow();
    ASSERT_NE(window, nullptr);
    QTest::qWait(100);
    const int empty = window->height();
    controller->closeDropdown();

    scheduleStudy(at(11, 0)); // a row today and the start button
    controller->openDropdown();
    const int opened = window->height();
    EXPECT_GT(opened, empty + 40);
    QTest::qWait(100); // drawn: its layouts changed nothing
    EXPECT_EQ(window->height(), opened);

    controller->closeDropdown();
    services->sessions().startSession(); // the start button goes
    controller->openDropdown();
    EXPECT_LT(window->height(), opened);
}

TEST_F(StatusItemControllerTest, AnItemAlreadyInTheTrayIsTakenOverNotDoubled) {
    auto early = std::make_unique<QSystemTrayIcon>();
    const QPointer<QSystemTrayIcon> item = early.get();
    StatusItemController takeover(*services, engine, platform.coverWindows, [] { return false; },
                                  std::move(early));
    takeover.show();
    // The item it was given is kept and carries the state; no second item was made.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->toolTip(), takeover.toolTip());
    EXPECT_FALSE(item->toolTip().isEmpty());
    EXPECT_FALSE(item->icon().isNull());
}

TEST(StatusItemPlacementTest, TheDropdownHangsFromTheItemAndStaysOnTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    const QSize size(352, 500);
    struct Case {
        const char* name;
        QRect item;
        QPoint pointer;
        QPoint placed;
    };
    for (const Case& c : QList<Case>{
             {"top panel", QRect(1000, 0, 24, 24), {}, QPoint(836, 24)},
             {"top right corner", QRect(1250, 0, 24, 24), {}, QPoint(928, 24)},
             {"bottom panel", QRect(600, 776, 24, 24), {}, QPoint(436, 276)},
             {"no geometry: the pointer", QRect(), QPoint(100, 790), QPoint(0, 290)},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusItemController::placeDropdown(c.item, c.pointer, size, screen), c.placed);
    }
}
