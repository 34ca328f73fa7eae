/*
 * Runs a real grace card window against the rest-day engine, with a clock the tests set by hand
 * and a fake in place of the platform's cover windows. The engine takes in a new time at tick(),
 * so each step sets the clock first and ticks after. The tests then read the window itself: its
 * outline and colour, and its position as title bars and buttons come under it. The windows are
 * really shown, so moves that follow from window events are polled for.
 */
#include "ui/restday/GraceReminderPanel.h"

#include "services/ServicesFixture.h"

#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "platform/fake/FakeCoverWindows.h"
#include "sabbath/SabbathEngine.h"
#include "store/StoreContainer.h"
#include "ui/restday/GraceCardPlace.h"
#include "ui/session/SessionWindowFactory.h"

#include <QDir>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <tuple>

namespace {

// The grace card's window over the rest-day engine on a Sunday in Berlin.
class GraceReminderPanelTest : public ::testing::Test, protected ServicesFixture {
protected:
    GraceReminderPanelTest() {
        // The panel is a member with an initialiser, so it already exists when this body runs. The
        // mode is saved before the tick, which then finds it on and the day a Sunday.
        TessilorStore::settings(services->context())->setSabbathMode(true);
        services->context().save();
        platform.clock.setNow(calendar.instant(QDate(2025, 3, 9), QTime(10, 0)));
        services->sabbath().tick();
    }
    // Starts a grace period and moves on until its card shows.
    QQuickWindow* showCard(qint64 minutes, qint64 secondsOn) {
        // 30 minutes and 15 * 60 + 1 seconds on leave 899 s; 5 minutes and 1 second leave 299 s.
        services->sabbath().startGrace(minutes);
        platform.clock.setNow(platform.clock.now().addSecs(secondsOn));
        services->sabbath().tick();
        // An ASSERT cannot stand in a function that returns a value, so a failure here does not
        // stop the test and the callers check the window for null themselves.
        EXPECT_TRUE(services->sabbath().reminderVisible());
        return panel->window();
    }

    // With TESSILOR_SCREENSHOTS=<folder> (run on an X display), a picture of the screen.
    static void screenshot(const QString& name) {
        const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
        // Without the variable a run neither waits nor starts a process.
        if (folder.isEmpty())
            return;
        QTest::qWait(500);
        QDir().mkpath(folder);
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     folder + QStringLiteral("/grace-") + name + QStringLiteral(".png")});
    }

    QQmlEngine qml;
    FakeCoverWindows covers;
    // Declared last because its initialiser uses qml and covers; members go in reverse order, so
    // the panel is destroyed before either of them.
    std::unique_ptr<GraceReminderPanel> panel =
        std::make_unique<GraceReminderPanel>(qml, covers, services->sabbath());
};

TEST_F(GraceReminderPanelTest, WithoutACompositorTheWindowIsCutToTheCard) {
    covers.compositor = false;
    for (const auto& [minutes, on, radius] : {std::tuple{30, 15 * 60 + 1, 18}, std::tuple{5, 1, 24}}) {
        QQuickWindow* window = showCard(minutes, on);
        ASSERT_NE(window, nullptr);
        const QRegion outline = covers.windows.value(window).outline;
        const QSize size = window->size();
        ASSERT_FALSE(outline.isEmpty()) << minutes;
        // The bounding rectangle is still the whole window, so the cut takes nothing off a side.
        EXPECT_EQ(outline.boundingRect(), QRect(QPoint(0, 0), size)) << minutes;
        // Corners are left out, edges and middle kept.
        for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, 0),
                                    QPoint(0, size.height() - 1), QPoint(size.width() - 1, size.height() - 1)})
            EXPECT_FALSE(outline.contains(corner)) << minutes;
        // A corner of this radius ends here and the straight top edge begins, so a larger cut
        // would lose this point.
        EXPECT_TRUE(outline.contains(QPoint(radius, 0))) << minutes;
        EXPECT_TRUE(outline.contains(QPoint(size.width() / 2, size.height() / 2))) << minutes;
        EXPECT_NE(window->color().alpha(), 0) << "the edges blend into the card, not black";
        screenshot(QString::number(minutes));
    }
}

TEST_F(GraceReminderPanelTest, WithACompositorTheWindowStaysClear) {
    QQuickWindow* window = showCard(5, 1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->color().alpha(), 0);
    EXPECT_FALSE(SessionWindowFactory::rootView(*window)->property("opaque").toBool());
}

// A Tessilor window moved under the standing card, then away: the card moves
// below its title bar, then back to its corner.
TEST_F(GraceReminderPanelTest, TheCardMakesWayForATitleBarMovedUnderIt) {
    QQuickWindow* card = showCard(5, 1);
    ASSERT_NE(card, nullptr);
    const QPoint corner = card->position();
    const auto titleBarFree = [&] {
        for (const QRect& bar : GraceCardPlace::titleBarsShown(card))
            if (bar.intersects(card->geometry()))
                return false;
        return true;
    };

    QWindow other;
    other.setGeometry(QRect(QPoint(20, 400), QSize(200, 100)));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    EXPECT_EQ(card->position(), corner);

    // The window reaches 40 beyond the card on both sides, so its title bar crosses the card's
    // full width.
    other.setGeometry(QRect(corner + QPoint(-40, 30), QSize(card->width() + 80, 200)));
    EXPECT_TRUE(QTest::qWaitFor(titleBarFree)) << "the card stays over the title bar";
    // titleBarFree would also hold if no title bar were listed; the changed position shows that
    // the card really moved.
    EXPECT_NE(card->position(), corner);

    other.setPosition(20, 400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->position() == corner; }));

    // Hidden, the card no longer follows.
    platform.clock.setNow(platform.clock.now().addSecs(5 * 60));
    // One second had gone before, so 301 s of the 300 s grace are over and this tick hides the
    // card.
    services->sabbath().tick();
    ASSERT_FALSE(card->isVisible());
    other.setGeometry(QRect(corner + QPoint(-40, 30), QSize(card->width() + 80, 200)));
    QTest::qWait(50);
    EXPECT_EQ(card->position(), corner);
}

// A button comes up where the card stands in a window that stays put (another
// page shown): by the countdown's next second the card has made way for it.
TEST_F(GraceReminderPanelTest, TheCardMakesWayForAControlThatComesUnderIt) {
    QQuickWindow* card = showCard(5, 1);
    ASSERT_NE(card, nullptr);
    const QPoint corner = card->position();

    QQmlComponent component(&qml);
    // Without a frame the window has no title bar, so the button alone can make the card move. The
    // alias lets the test show it from C++.
    component.setData("import QtQuick\nimport QtQuick.Templates as T\n"
                      "Window { flags: Qt.FramelessWindowHint; color: 'white'\n"
                      "  property alias shown: button.visible\n"
                      "  T.Button { id: button; anchors.fill: parent; visible: false } }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    auto* page = qobject_cast<QQuickWindow*>(object.get());
    ASSERT_NE(page, nullptr) << component.errorString().toStdString();
    page->setGeometry(QRect(corner + QPoint(40, 40), QSize(120, 60)));
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    EXPECT_EQ(card->position(), corner) << "the card made way for no control";

    page->setProperty("shown", true);
    platform.clock.setNow(platform.clock.now().addSecs(1));
    // The window has not moved, so this tick is what makes the card look again; the next line
    // checks at once, without waiting for events.
    services->sabbath().tick();
    EXPECT_FALSE(card->geometry().intersects(page->geometry())) << "the card lies over the button";
    screenshot(QStringLiteral("clear-of-a-button"));
}

} // namespace
