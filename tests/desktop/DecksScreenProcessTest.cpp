// The decks screen in the real application, driven only by the keyboard:
// open it from the sidebar, switch a curated deck on, and change one of a
// card's answers to one holding a comma; the store keeps exactly that.
// "Import deck JSON" opens the deck builder's paste step, where a pasted deck
// is checked and added.
// With TESSILOR_SCREENSHOTS=<folder> every state reached is saved as a PNG.
#include "TessilorLaunch.h"
#include "SetUpStore.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "import/CuratedSet.h"
#include "model/DeckDraft.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "store/StoreContainer.h"
#include "ui/decks/CardRows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr xcb_keysym_t tab = 0xff09;
constexpr xcb_keysym_t space = 0x20;
constexpr xcb_keysym_t returnKey = 0xff0d;
constexpr xcb_keysym_t control = 0xffe3;

const QByteArray capitals = R"({"version": 1, "id": "capitals", "name": "Capitals",
  "unitLabel": "Week", "answerMode": "typed",
  "cards": [{"id": "1", "unit": 1, "prompt": "Capital of France?", "answer": "Paris"},
            {"id": "2", "unit": 1, "prompt": "Capital of Peru?", "answer": "Lima"},
            {"id": "3", "unit": 1, "prompt": "Capital of Chile?", "answer": "Santiago"}]})";

class DecksScreenProcess : public TessilorLaunchTest {
protected:
    // Set up, with no lock due for a day and no deck yet.
    void prepareStore() {
        const std::unique_ptr<ModelContext> context = openStore();
        markSetUp(*context, QDateTime::currentDateTimeUtc());
        context->save();
    }

    void tap(xcb_keysym_t keysym, int times = 1) {
        for (int i = 0; i < times; ++i) {
            desktop->tap(keysym);
            QThread::msleep(60);
        }
    }
    void selectAll() {
        desktop->key(XCB_KEY_PRESS, control);
        tap('a');
        desktop->key(XCB_KEY_RELEASE, control);
    }
    void settle() { QThread::msleep(700); }
    // Launches Tessilor and waits for its main window, which opens at launch
    // without a tray, on the calendar; keys go to it once it is the active window.
    void launch() {
        ASSERT_NO_FATAL_FAILURE(start(tessilor));
        waitForTheActiveWindow(tessilor);
    }
    // The first stop is the sidebar's Decks row.
    void openDecks() {
        tap(tab);
        tap(space);
        settle();
    }

    // Whether the first curated set is stored switched on, once it is.
    bool firstCuratedSetIsOn() {
        return storeShows([](ModelContext& context) {
            const Deck* deck = TessilorStore::deck(CuratedSet::catalogue().front().id, context);
            return deck != nullptr && deck->enabled();
        });
    }

    // Read through a context of the test's own, as a restart would.
    template <typename Check>
    bool storeShows(Check check, int ms = 8000) {
        for (int waited = 0; waited <= ms; waited += 200) {
            try {
                const std::unique_ptr<ModelContext> context = openStore();
                if (check(*context))
                    return true;
            } catch (const std::exception&) {
                // busy: look again
            }
            QThread::msleep(200);
        }
        return false;
    }
};

TEST_F(DecksScreenProcess, OpensByKeyboardSwitchesACuratedDeckOnAndEditsAnAnswer) {
    prepareStore();
    ASSERT_NO_FATAL_FAILURE(launch());
    saveScreenshot("0-launched");
    openDecks();
    saveScreenshot("1-decks-empty");

    // Calendar, Reminders, Stats, Settings; help, DeckBuilder, Import, Export;
    // then the first curated set's switch.
    tap(tab, 9);
    tap(space);
    ASSERT_TRUE(firstCuratedSetIsOn()) << "the curated deck was not switched on";
    settle();
    saveScreenshot("2-curated-on");
    const CuratedSet& set = CuratedSet::catalogue().front();

    // The card shown first: nothing missed yet, so the smallest id.
    QString first;
    QStringList storedAnswers;
    qsizetype units = 0;
    ASSERT_TRUE(storeShows([&](ModelContext& context) {
        const Deck* deck = TessilorStore::deck(set.id, context);
        units = deck->units().size();
        for (const Card* card : deck->cards()) {
            if (first.isEmpty() || CardRows::codePointLess(card->cardID(), first)) {
                first = card->cardID();
                storedAnswers = card->acceptedAnswers();
            }
        }
        return !first.isEmpty();
    }));

    // From the switch: the second set's switch, "Edit in DeckBuilder",
    // "Delete deck", "Enabled", the two answer modes, the unit picker, a tile
    // per unit, then the first row's pencil. The sheet takes the keyboard
    // in its prompt; the next field is the first answer.
    tap(tab, 7 + int(units) + 1);
    tap(space);
    settle();
    saveScreenshot("3-card-open");
    tap(tab);
    selectAll();
    desktop->type("well, yes");
    saveScreenshot("4-answer-typed");
    tap(returnKey);

    QStringList expected = storedAnswers;
    ASSERT_FALSE(expected.isEmpty());
    expected[0] = QStringLiteral("well, yes");
    EXPECT_TRUE(storeShows([&](ModelContext& context) {
        const Card* card = context.fetchFirst<Card>(
            FetchRequest().where(QStringLiteral("key"), Card::makeKey(set.id, first)));
        return card != nullptr && card->acceptedAnswers() == expected;
    })) << "the card's answers were not saved as typed";
    settle();
    saveScreenshot("5-card-saved");

    stop(tessilor);
}

TEST_F(DecksScreenProcess, ImportDeckJsonOpensTheBuildersPasteStepAndItsDeckIsAdded) {
    prepareStore();
    ASSERT_NO_FATAL_FAILURE(launch());
    openDecks();

    // The other four sections, help, "DeckBuilder", then "Import deck JSON".
    tap(tab, 7);
    tap(space);
    settle();
    saveScreenshot("import-1-paste-step");
    QGuiApplication::clipboard()->setText(QString::fromUtf8(capitals));
    // The sidebar, "Back to Decks", "Copy prompt", then the paste area.
    tap(tab, 8);
    selectAll();
    desktop->key(XCB_KEY_PRESS, control);
    tap('v');
    desktop->key(XCB_KEY_RELEASE, control);
    runEventLoop(std::chrono::milliseconds(1500)); // the clipboard is served from here
    tap(tab); // "Check it"
    tap(space);
    ASSERT_TRUE(storeShows([](ModelContext& context) {
        return context.fetch<DeckDraft>().size() == 1;
    })) << "the pasted deck did not pass to the review";
    settle();
    saveScreenshot("import-2-review");

    // From "+ Card": "+ Week", the three rows, "Save as draft", the commit.
    tap(tab, 6);
    tap(space);
    EXPECT_TRUE(storeShows([](ModelContext& context) {
        const Deck* deck = TessilorStore::deck(QStringLiteral("capitals"), context);
        return deck != nullptr && deck->cards().size() == 3 && !deck->enabled() &&
               context.fetch<DeckDraft>().isEmpty();
    })) << "the imported deck was not added";
    settle();
    saveScreenshot("import-3-added");
    stop(tessilor);
}

TEST_F(DecksScreenProcess, EditInDeckBuilderOpensTheBuilderOnTheShownDeck) {
    prepareStore();
    ASSERT_NO_FATAL_FAILURE(launch());
    openDecks();

    // Switch the first curated set on, so a stored deck is shown; from its
    // switch: the second set's switch, then "Edit in DeckBuilder".
    tap(tab, 9);
    tap(space);
    ASSERT_TRUE(firstCuratedSetIsOn()) << "the curated deck was not switched on";
    settle();
    tap(tab, 2);
    tap(space);
    runEventLoop(std::chrono::milliseconds(2000));
    saveScreenshot("edit-in-builder");
    ASSERT_EQ(tessilor.state(), QProcess::Running) << "Tessilor ended at \"Edit in DeckBuilder\"";
    stop(tessilor);
}

} // namespace
