// The reminders page of the application itself, driven from the keyboard: a
// category and a reminder in it are added and stored, and the next lock asks
// for the reminder before it takes an answer.
#include "TessilorLaunch.h"
#include "SetUpStore.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Category.h"
#include "model/Deck.h"
#include "model/Event.h"
#include "model/Reminder.h"
#include "model/ReviewLog.h"
#include "model/Unit.h"
#include "platform/x11/X11WindowList.h"
#include "store/StoreContainer.h"
#include "values/EventKind.h"

#include <QDateTime>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using x11probes::Reply;

constexpr xcb_keysym_t space = 0x20;
constexpr xcb_keysym_t returnKey = 0xff0d;
constexpr xcb_keysym_t tab = 0xff09;

class RemindersProcess : public TessilorLaunchTest {
protected:
    // Onboarded, a deck the lock can ask from, no reminders, the main window
    // opening on the reminders page and the next question an hour away.
    void prepareStore() {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const std::unique_ptr<ModelContext> context = openStore();
        auto* deck = new Deck(QStringLiteral("geo"), QStringLiteral("Geography"), QStringLiteral("course"),
                              QStringLiteral("Week"), std::nullopt, 1, 1, true, AnswerMode::typed, now);
        context->insert(deck);
        deck->addUnit(new Unit(1, QStringLiteral("Capitals"), UnitStatus::future));
        deck->setCurrentUnit(1, now);
        auto* card = new Card(deck->id(), QStringLiteral("c1"), 1, QStringLiteral("Capital of France?"),
                              {QStringLiteral("paris")}, std::nullopt, std::nullopt, {});
        card->setDeck(deck);
        markSetUp(*context, now);
        AppSettings* settings = TessilorStore::settings(*context);
        settings->setTypingIdleSeconds(0);
        // A new reminder is due a week ahead: locks ask for it at once.
        settings->setReminderWindowHours(24 * 8);
        TessilorStore::appState(*context)->setNextInterruptAt(now.addSecs(3600));
        context->save();
        setPreference(QStringLiteral("tessilor.lastSection"), QStringLiteral("reminders"));
    }
    // Sabbath mode on and today taken for Sunday: the Lord's Day screen comes at once.
    void prepareRestDay() {
        prepareStore();
        const std::unique_ptr<ModelContext> context = openStore();
        TessilorStore::settings(*context)->setSabbathMode(true);
        context->save();
        setPreference(QStringLiteral("tessilor.debugSunday"), true);
    }
    void setPreference(const QString& key, const QVariant& value) {
        QSettings(home.filePath(QStringLiteral("config/Tessilor/Tessilor.conf")), QSettings::IniFormat)
            .setValue(key, value);
    }

    bool focusIsOn(const QList<xcb_window_t>& windows) {
        return windows.contains(desktop->focusedWindow());
    }
    // Keys sent before a window's first frame are lost, and that frame can take
    // seconds (OpenGL in software on a busy machine).
    bool focusedWindowIsDrawn() { return desktop->waitUntilDrawn(desktop->focusedWindow()); }
    bool coversTheScreen(qint64 pid) {
        for (const xcb_window_t window : desktop->shownWindowsOf(pid))
            if (desktop->rootGeometry(window).size() == desktop->screenSize())
                return true;
        return false;
    }
    void press(xcb_keysym_t keysym) {
        desktop->tap(keysym);
        runEventLoop(std::chrono::milliseconds(400)); // the screen follows each key
    }
    // Presses a key that changes the focused window, then waits until the
    // change is drawn and holds still: a panel that unfolds moves for a while,
    // longer on a busy machine, and takes no keys meanwhile.
    void pressAndWaitForPicture(xcb_keysym_t keysym) {
        const xcb_window_t window = desktop->focusedWindow();
        const QByteArray before = desktop->pixels(window);
        press(keysym);
        EXPECT_TRUE(desktop->waitUntilDrawn(window, before)) << "the key changed nothing on screen";
    }

    // Without a tray the main window opens at launch, on the reminders page,
    // with the keyboard on "+ Reminder": there the category "exams" is added,
    // then the reminder sheet opens with its title field focused.
    void openTheSheetInANewCategory(qint64 pid) {
        ASSERT_TRUE(waitUntil([&] { return focusIsOn(desktop->shownWindowsOf(pid)); }, std::chrono::seconds(10)))
            << "the main window never took the focus";
        ASSERT_TRUE(focusedWindowIsDrawn());
        saveScreenshot(QStringLiteral("1-empty"));
        press(space); // no category yet: the category editor opens
        desktop->type("exams");
        saveScreenshot(QStringLiteral("2-category"));
        press(returnKey);
        press(space);
    }
};

} // namespace

TEST_F(RemindersProcess, AReminderAddedByKeyboardIsStoredAndAskedForOnTheNextLock) {
    prepareStore();

    start(tessilor);
    openTheSheetInANewCategory(tessilor.processId());
    desktop->type("essay");
    saveScreenshot(QStringLiteral("3-sheet"));
    press(returnKey);
    runEventLoop(std::chrono::milliseconds(500));
    saveScreenshot(QStringLiteral("4-listed"));
    stop(tessilor);

    {
        const std::unique_ptr<ModelContext> context = openStore();
        const QList<Reminder*> reminders = context->fetch<Reminder>();
        ASSERT_EQ(reminders.size(), 1);
        const Reminder* essay = reminders.front();
        EXPECT_EQ(essay->title(), QStringLiteral("essay"));
        ASSERT_NE(essay->category(), nullptr);
        EXPECT_EQ(essay->category()->id(), QStringLiteral("exams"));
        EXPECT_EQ(essay->category()->name(), QStringLiteral("exams"));
        EXPECT_EQ(essay->kind(), ReminderKind::other);
        // 8:00 a week ahead, in the test's UTC.
        const QDateTime due = essay->due().toUTC();
        EXPECT_EQ(due.time(), QTime(8, 0));
        EXPECT_EQ(QDateTime::currentDateTimeUtc().date().daysTo(due.date()), 7);
        EXPECT_TRUE(essay->acknowledged().isEmpty());
        TessilorStore::appState(*context)->setNextInterruptAt(
            QDateTime::currentDateTimeUtc().addSecs(-60));
        context->save();
    }

    // The next lock lists the reminder and takes no answer before it is ticked.
    QProcess again;
    start(again);
    ASSERT_TRUE(waitUntil([&] { return coversTheScreen(again.processId()); },
                          std::chrono::seconds(10)))
        << "the lock did not come";
    ASSERT_TRUE(waitUntil([&] { return desktop->coverOfHasTheFocus(again.processId()); },
                          std::chrono::seconds(10)));
    saveScreenshot(QStringLiteral("5-lock"));
    desktop->type("paris");
    press(returnKey);
    runEventLoop(std::chrono::milliseconds(1000));
    EXPECT_TRUE(coversTheScreen(again.processId())) << "the lock cleared with a reminder unticked";

    // Its row on the card, 16 px below the middle of the primary screen (the
    // card's layout is fixed and it fits the screen, so it is centred); the
    // pointer goes back where it was for the tests after this one.
    const Reply<xcb_query_pointer_reply_t> pointer(xcb_query_pointer_reply(
        desktop->xcb(), xcb_query_pointer(desktop->xcb(), desktop->root()), nullptr));
    const QSize screen = desktop->screenSize();
    desktop->click({screen.width() / 2, screen.height() / 2 + 16});
    if (pointer)
        desktop->movePointer(pointer->root_x, pointer->root_y);
    runEventLoop(std::chrono::milliseconds(600));
    saveScreenshot(QStringLiteral("6-ticked"));
    desktop->type("paris");
    press(returnKey);
    EXPECT_TRUE(waitUntil([&] { return !coversTheScreen(again.processId()); },
                          std::chrono::seconds(5)))
        << "the lock stayed after the reminder was ticked and the answer typed";
    stop(again);

    const std::unique_ptr<ModelContext> context = openStore();
    const QList<Reminder*> reminders = context->fetch<Reminder>();
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(reminders.front()->acknowledged().size(), 1) << "the lock did not show the reminder";
    EXPECT_EQ(context->fetch<ReviewLog>().size(), 1);
}

// Half a title typed into the reminder sheet, the main window closed and
// opened again by a second start: the sheet is there with the half, and the
// rest typed after it makes the reminder.
TEST_F(RemindersProcess, TheReminderSheetKeepsWhatWasTypedWhenTheWindowIsClosed) {
    prepareStore();
    start(tessilor);
    const qint64 pid = tessilor.processId();
    openTheSheetInANewCategory(pid);
    desktop->type("ess");
    saveScreenshot(QStringLiteral("closing-typed"));

    const std::optional<xcb_window_t> main = desktop->windowOf(pid, "Tessilor");
    ASSERT_TRUE(main.has_value());
    desktop->askToClose(*main);
    ASSERT_TRUE(waitUntil([&] { return desktop->shownWindowsOf(pid).isEmpty(); })) << "the window stayed";
    runEventLoop(std::chrono::seconds(2)); // past the moment its memory is given back
    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(10000));
    ASSERT_TRUE(waitUntil([&] { return focusIsOn(desktop->shownWindowsOf(pid)); }, std::chrono::seconds(10)))
        << "the main window did not come back";
    ASSERT_TRUE(focusedWindowIsDrawn());
    saveScreenshot(QStringLiteral("closing-reopened"));
    desktop->type("ay");
    press(returnKey);
    runEventLoop(std::chrono::milliseconds(500));
    stop(tessilor);

    const std::unique_ptr<ModelContext> context = openStore();
    QStringList titles;
    for (const Reminder* reminder : context->fetch<Reminder>())
        titles.append(reminder->title());
    EXPECT_EQ(titles, QStringList{QStringLiteral("essay")}) << "the sheet lost what was typed";
}

TEST_F(RemindersProcess, TheLordsDayScreenGivesWayToAGracePeriodWithItsCard) {
    prepareRestDay();
    start(tessilor);
    const qint64 pid = tessilor.processId();
    ASSERT_TRUE(waitUntil([&] { return coversTheScreen(pid); }, std::chrono::seconds(10)))
        << "the Lord's Day screen did not come";
    ASSERT_TRUE(waitUntil([&] { return desktop->coverOfHasTheFocus(pid); }, std::chrono::seconds(10)));
    saveScreenshot(QStringLiteral("7-lords-day"));

    press(tab);   // "I need a grace period"
    pressAndWaitForPicture(space); // opens the choice of lengths
    press(tab);   // "5 min"
    press(space);
    saveScreenshot(QStringLiteral("8-grace-choice"));
    for (int i = 0; i < 5; ++i)
        press(tab); // past the other lengths to "Start 5 minute grace period"
    press(space);

    ASSERT_TRUE(waitUntil([&] { return !coversTheScreen(pid); }, std::chrono::seconds(5)))
        << "the grace period did not lift the Lord's Day screen";
    // A five-minute grace period shows its final card at once, on the right,
    // leaving the main window's title bar (and its buttons) uncovered.
    const std::optional<xcb_window_t> main = desktop->windowOf(pid, "Tessilor");
    ASSERT_TRUE(main.has_value()) << "the main window is not shown";
    const QRect mainFrame = desktop->frameOf(*main);
    const QRect titleBar(mainFrame.left(), mainFrame.top(), mainFrame.width(),
                         desktop->rootGeometry(*main).top() - mainFrame.top());
    ASSERT_GT(titleBar.height(), 0) << "the main window has no title bar";
    QRect card;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const xcb_window_t window : desktop->shownWindowsOf(pid)) {
                const QRect frame = desktop->rootGeometry(window);
                if (frame.width() < 500 && frame.right() > desktop->screenSize().width() / 2) {
                    card = frame;
                    return true;
                }
            }
            return false;
        },
        std::chrono::seconds(5)))
        << "no grace card came";
    EXPECT_FALSE(card.intersects(titleBar)) << "the card covers the main window's title bar";
    EXPECT_TRUE(desktop->workArea().contains(card));
    EXPECT_GE(card.width(), 360);
    runEventLoop(std::chrono::milliseconds(500));
    saveScreenshot(QStringLiteral("9-grace-card"));
    stop(tessilor);

    const std::unique_ptr<ModelContext> context = openStore();
    EXPECT_EQ(TessilorStore::appState(*context)->sabbathGraceMinutes(), 5);
    EXPECT_EQ(context->fetch<Event>(FetchRequest().where(QStringLiteral("kindRaw"),
                                                          rawValue(EventKind::sabbathGrace)))
                  .size(),
              1);
}
