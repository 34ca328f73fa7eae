// Files handed to a running Tessilor on the command line open their import
// screen with the text waiting, and the keyboard alone checks and applies
// them: Return on "Check it", Return on the review's last button; a deck's
// cards can be edited on the way, in the builder's card editor.
#include "TessilorLaunch.h"

#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/DeckDraft.h"
#include "model/Reminder.h"
#include "schedule/ScheduleStore.h"
#include "store/StoreContainer.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class ImportScreensProcess : public TessilorLaunchTest {
protected:
    void SetUp() override {
        TessilorLaunchTest::SetUp();
        // Set up already, so only the main window opens.
        const std::unique_ptr<ModelContext> context = openStore();
        TessilorStore::settings(*context)->setOnboardingDone(true);
        context->save();
    }

    // Looks for up to half a minute.
    static bool eventually(const std::function<bool()>& condition) {
        return TessilorLaunchTest::eventually(condition, 30s);
    }
    // Starts Tessilor, then hands it `name` holding `content` from a second start.
    void handOver(const QString& name, const QByteArray& content) {
        start(tessilor);
        ASSERT_TRUE(eventually([&] { return QFile::exists(runtime() + QStringLiteral("/tessilor.socket")); }))
            << "Tessilor did not start";
        // The main window opens at launch: it is drawn before the file comes.
        ASSERT_TRUE(waitUntil([&] { return (window = mainWindow()) != XCB_WINDOW_NONE; }, 30s))
            << "no main window";
        ASSERT_TRUE(desktop->waitUntilDrawn(window)) << "the main window was never drawn";
        hand(name, content);
    }
    // Hands the running Tessilor `name` holding `content` from a second start
    // and waits until the screen has taken it.
    void hand(const QString& name, const QByteArray& content) {
        const QByteArray before = desktop->pixels(window);
        const QString file = home.filePath(name);
        ASSERT_NO_FATAL_FAILURE(writeFile(file, content));
        QProcess second;
        start(second, {file});
        ASSERT_TRUE(second.waitForFinished(30000));
        EXPECT_EQ(second.exitCode(), 0);
        // The import screen shows the file and has the keyboard.
        ASSERT_TRUE(desktop->waitUntilDrawn(window, before)) << name.toStdString() << " changed nothing on the screen";
        // On a busy machine the sidebar can change a while before the screen
        // itself is made: wait until the picture holds for a whole second.
        ASSERT_TRUE(waitUntil(
            [&] {
                const QByteArray shown = desktop->pixels(window);
                runEventLoop(1s);
                return desktop->pixels(window) == shown;
            },
            30s))
            << "the import screen never settled";
        ASSERT_TRUE(waitUntil([&] { return desktop->focusIsWith(tessilor.processId()); }, 30s))
            << "the main window never took the focus";
        saveScreenshot(name + QStringLiteral("-check"));
    }
    void press(xcb_keysym_t key) {
        desktop->tap(key);
        desktop->sync();
        QThread::msleep(150);
    }
    void pressReturn() { press(0xff0d); }
    void pressTab(int times = 1) {
        for (int i = 0; i < times; ++i)
            press(0xff09);
    }
    // Ctrl+A, then `text` typed over the selection.
    void replaceText(const QByteArray& text) {
        desktop->key(XCB_KEY_PRESS, 0xffe3);
        press('a');
        desktop->key(XCB_KEY_RELEASE, 0xffe3);
        desktop->type(text);
        desktop->sync();
        QThread::msleep(150);
    }
    // Return, then waits until the window shows what it brought.
    void pressReturnAndWaitForChange() {
        const QByteArray before = desktop->pixels(window);
        pressReturn();
        ASSERT_TRUE(desktop->waitUntilDrawn(window, before)) << "Return changed nothing on the screen";
    }
    xcb_window_t mainWindow() {
        return desktop->windowOf(tessilor.processId(), "Tessilor").value_or(xcb_window_t(XCB_WINDOW_NONE));
    }
    // A broken file handed over and checked, then a good one of the same kind
    // handed to the open screen, which takes it in place of the broken one:
    // Return checks it and Return on the review's last button applies it.
    void brokenThenGood(const QString& kind, const QByteArray& broken, const QByteArray& good) {
        ASSERT_NO_FATAL_FAILURE(handOver(kind + QStringLiteral("-broken.json"), broken));
        pressReturnAndWaitForChange(); // "Check it": the problems show
        saveScreenshot(kind + QStringLiteral("-broken-problems"));
        ASSERT_NO_FATAL_FAILURE(hand(kind + QStringLiteral("-good.json"), good));
        pressReturnAndWaitForChange(); // "Check it": it passes and its review opens
        saveScreenshot(kind + QStringLiteral("-good-review"));
        pressReturn();
    }
    template <typename Read> auto readStore(Read read) {
        const std::unique_ptr<ModelContext> context = openStore();
        return read(*context);
    }

    xcb_window_t window = XCB_WINDOW_NONE;
};

TEST_F(ImportScreensProcess, ASettingsFileHandedOverIsAppliedFromTheKeyboard) {
    handOver(QStringLiteral("settings.json"),
             R"({"version": 1, "tierMinutes": [5, 10, 15, 20, 25, 30, 35]})");
    pressReturnAndWaitForChange(); // "Check it": the file passes and the review opens
    saveScreenshot(QStringLiteral("settings.json-review"));
    pressReturn(); // "Apply settings →"
    const QList<qint64> ladder{5, 10, 15, 20, 25, 30, 35};
    EXPECT_TRUE(eventually([&] {
        return readStore([](ModelContext& c) { return TessilorStore::settings(c)->tierMinutes(); }) == ladder;
    })) << "the ladder in the store did not change";
    saveScreenshot(QStringLiteral("settings.json-applied"));
}

TEST_F(ImportScreensProcess, ARemindersFileHandedOverIsAddedFromTheKeyboard) {
    handOver(QStringLiteral("reminders.json"), R"({"version": 1,
        "categories": [{"id": "eng", "shortName": "ENG", "name": "English", "color": "#397097"}],
        "reminders": [{"id": "essay", "categoryId": "eng", "title": "Essay",
                       "due": "2031-03-01T23:59:00Z", "kind": "paper"}]})");
    pressReturnAndWaitForChange();
    saveScreenshot(QStringLiteral("reminders.json-review"));
    pressReturn(); // "Add to reminders →"
    EXPECT_TRUE(eventually([&] {
        return readStore([](ModelContext& c) { return c.fetch<Reminder>().size(); }) == 1;
    })) << "the reminder was not stored";
    saveScreenshot(QStringLiteral("reminders.json-added"));
}

TEST_F(ImportScreensProcess, ADeckFileHandedOverIsCheckedAsItCameAndCommittedFromTheKeyboard) {
    handOver(QStringLiteral("capitals.json"), R"({"version": 1, "id": "capitals", "name": "Capitals",
        "unitLabel": "Week", "answerMode": "typed",
        "cards": [{"id": "1", "unit": 1, "prompt": "Capital of France?", "answer": "paris"},
                  {"id": "2", "unit": 1, "prompt": "City of the Louvre?", "answer": "paris"}]})");
    pressReturnAndWaitForChange(); // "Check it": the handed text passes and the builder lists its cards
    EXPECT_TRUE(eventually([&] {
        return readStore([](ModelContext& c) { return c.fetch<DeckDraft>().size(); }) == 1;
    })) << "the handed deck never reached the builder's review";
    saveScreenshot(QStringLiteral("capitals.json-review"));
    // From "+ Card": "+ Week", the two rows, "Save as draft", then the commit.
    pressTab(5);
    pressReturn();
    EXPECT_TRUE(eventually([&] {
        return readStore([](ModelContext& c) { return c.fetch<Deck>().size(); }) == 1;
    })) << "the commit did not store the deck";
    saveScreenshot(QStringLiteral("capitals.json-committed"));
    const std::unique_ptr<ModelContext> context = openStore();
    const QList<Deck*> decks = context->fetch<Deck>();
    ASSERT_EQ(decks.size(), 1);
    EXPECT_EQ(decks[0]->id(), QStringLiteral("capitals"));
    EXPECT_EQ(decks[0]->cards().size(), 2);
    EXPECT_FALSE(decks[0]->enabled()) << "a new deck waits to be switched on";
    EXPECT_TRUE(context->fetch<DeckDraft>().isEmpty());
}

TEST_F(ImportScreensProcess, ADeckCardEditedFromTheKeyboardIsStoredAsEditedByTheCommit) {
    handOver(QStringLiteral("capitals.json"), R"({"version": 1, "id": "capitals", "name": "Capitals",
        "unitLabel": "Week", "answerMode": "typed",
        "cards": [{"id": "1", "unit": 1, "prompt": "Capital of France?", "answer": "paris"},
                  {"id": "2", "unit": 1, "prompt": "City of the Louvre?", "answer": "paris"}]})");
    pressReturnAndWaitForChange(); // "Check it": the builder lists the cards, "+ Card" focused
    ASSERT_TRUE(eventually([&] {
        return readStore([](ModelContext& c) { return c.fetch<DeckDraft>().size(); }) == 1;
    })) << "the handed deck never reached the builder's review";
    // "+ Week", then the first card's row, which Return opens on its prompt.
    pressTab(2);
    pressReturnAndWaitForChange();
    saveScreenshot(QStringLiteral("capitals.json-editor"));
    replaceText("capital of italy");
    pressTab(); // its answers
    replaceText("rome, roma");
    saveScreenshot(QStringLiteral("capitals.json-edited"));
    // The unit, "✓", the hint, "Remove card", the second row, "Save as draft",
    // then the commit, with the editor still open.
    pressTab(7);
    pressReturn();
    ASSERT_TRUE(eventually([&] {
        return readStore([](ModelContext& c) { return c.fetch<Deck>().size(); }) == 1;
    })) << "the commit did not store the deck";
    saveScreenshot(QStringLiteral("capitals.json-edited-committed"));
    const std::unique_ptr<ModelContext> context = openStore();
    QMap<QString, const Card*> cards;
    for (const Card* card : context->fetch<Deck>().front()->cards())
        cards.insert(card->cardID(), card);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[QStringLiteral("1")]->prompt(), QStringLiteral("capital of italy"));
    EXPECT_EQ(cards[QStringLiteral("1")]->acceptedAnswers(),
              QStringList({QStringLiteral("rome"), QStringLiteral("roma")}));
    EXPECT_EQ(cards[QStringLiteral("2")]->prompt(), QStringLiteral("City of the Louvre?"))
        << "only the edited card changes";
}

// A file handed to its own import screen while it shows another is taken,
// not lost: for each kind, the good file is what lands in the store.
TEST_F(ImportScreensProcess, AScheduleHandedToItsOpenScreenReplacesTheBrokenOne) {
    const QString start = QDateTime::currentDateTimeUtc().addDays(2).toString(Qt::ISODate);
    brokenThenGood(QStringLiteral("schedule"),
                   R"({"version": 1, "templates": [{"id": "t", "name": "", "blocks": []}],
                       "sessions": [{"id": "a", "templateId": "none", "scheduledStart": "soon"}]})",
                   QStringLiteral(R"({"version": 1, "templates": [{"id": "t", "name": "Imported", "blocks": [
                       {"label": "Notes", "activity": "History", "kind": "work", "minutes": 60}]}],
                       "sessions": [{"id": "a", "templateId": "t", "scheduledStart": "%1"}]})")
                       .arg(start)
                       .toUtf8());
    EXPECT_TRUE(eventually([&] {
        return readStore([](ModelContext& c) {
                   return ScheduleStore::load(c, Calendar::system()).sessions.keys();
               }) == QStringList{QStringLiteral("a")};
    })) << "the good schedule was not added";
}

TEST_F(ImportScreensProcess, RemindersHandedToTheirOpenScreenReplaceTheBrokenOnes) {
    brokenThenGood(QStringLiteral("reminders"), R"({"version": 1, "reminders": [{"id": "x"}]})",
                   R"({"version": 1,
        "categories": [{"id": "eng", "shortName": "ENG", "name": "English", "color": "#397097"}],
        "reminders": [{"id": "essay", "categoryId": "eng", "title": "Essay",
                       "due": "2031-03-01T23:59:00Z", "kind": "paper"}]})");
    EXPECT_TRUE(eventually([&] {
        return readStore([](ModelContext& c) { return c.fetch<Reminder>().size(); }) == 1;
    })) << "the good reminders were not added";
}

TEST_F(ImportScreensProcess, SettingsHandedToTheirOpenScreenReplaceTheBrokenOnes) {
    brokenThenGood(QStringLiteral("settings"), R"({"version": 1, "tierMinutes": [5, 10]})",
                   R"({"version": 1, "tierMinutes": [5, 10, 15, 20, 25, 30, 35]})");
    const QList<qint64> ladder{5, 10, 15, 20, 25, 30, 35};
    EXPECT_TRUE(eventually([&] {
        return readStore([](ModelContext& c) { return TessilorStore::settings(c)->tierMinutes(); }) == ladder;
    })) << "the good settings were not applied";
}

// Over a review under way the screen asks first; Return on "Load the new
// file" brings the loop back with it, and that file is the one added.
TEST_F(ImportScreensProcess, AFileHandedOverAReviewIsAskedAboutAndLoadedFromTheKeyboard) {
    const QByteArray essay = R"({"version": 1,
        "categories": [{"id": "eng", "shortName": "ENG", "name": "English", "color": "#397097"}],
        "reminders": [{"id": "essay", "categoryId": "eng", "title": "Essay",
                       "due": "2031-03-01T23:59:00Z", "kind": "paper"}]})";
    ASSERT_NO_FATAL_FAILURE(handOver(QStringLiteral("reminders.json"), essay));
    pressReturnAndWaitForChange(); // the review
    ASSERT_NO_FATAL_FAILURE(hand(QStringLiteral("oral.json"), QByteArray(essay).replace("essay", "oral")));
    saveScreenshot(QStringLiteral("oral.json-question"));
    pressReturnAndWaitForChange(); // "Load the new file"
    pressReturnAndWaitForChange(); // "Check it"
    pressReturn();                 // "Add to reminders →"
    EXPECT_TRUE(eventually([&] {
        return readStore([](ModelContext& c) {
                   QStringList ids;
                   for (const Reminder* r : c.fetch<Reminder>())
                       ids.append(r->id());
                   return ids;
               }) == QStringList{QStringLiteral("oral")};
    })) << "the file loaded from the question was not the one added";
}

} // namespace
