// A deck built in the real application, from the decks screen's "DeckBuilder"
// through every step by keyboard, then switched on there and asked on the lock;
// and a deck file handed to Tessilor, which opens
// the deck builder's AI step; the keyboard pastes the whole deck there, checks
// it and stores it, and once the user has switched it on the lock asks from
// it and the typed answer clears it; an exported deck handed back extended,
// which updates the stored deck; cards typed by hand that a deck file handed
// over mid-build leaves kept in a draft; and cards typed by hand that leaving
// the builder for another section, or quitting from the tray, keeps in their
// draft, to be resumed and stored.
#include "TessilorLaunch.h"
#include "SetUpStore.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "formats/DeckFile.h"
#include "formats/DeckParser.h"
#include "import/DeckImporter.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/DeckDraft.h"
#include "model/ReviewLog.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr xcb_keysym_t tabKey = 0xff09;
constexpr xcb_keysym_t returnKey = 0xff0d;
constexpr xcb_keysym_t shiftKey = 0xffe1;
constexpr xcb_keysym_t controlKey = 0xffe3;
constexpr xcb_keysym_t letterA = 0x61;
constexpr xcb_keysym_t letterV = 0x76;
constexpr xcb_keysym_t spaceKey = 0x20;

// An AI assistant's first answer, with a card that has no answer.
const QByteArray handedFile = R"({"name": "Capitals", "unitLabel": "Week", "answerMode": "typed",
  "cards": [{"id": "1", "unit": 1, "prompt": "Capital of France?"}]})";

const QByteArray deckFile = R"({"version": 1, "id": "capitals", "name": "Capitals",
  "unitLabel": "Week", "answerMode": "typed",
  "cards": [{"id": "1", "unit": 1, "prompt": "Capital of France?", "answer": "paris"},
            {"id": "2", "unit": 1, "prompt": "City of the Louvre?", "answer": "paris"}]})";

class DeckBuilderProcess : public TessilorLaunchTest {
protected:
    // A store set up by a user who has no deck yet and no question due soon.
    void prepareStore() {
        const std::unique_ptr<ModelContext> context = openStore();
        markSetUp(*context, QDateTime::currentDateTimeUtc());
        TessilorStore::settings(*context)->setTypingIdleSeconds(0);
        context->save();
    }
    void taps(xcb_keysym_t key, int times) {
        for (int i = 0; i < times; ++i)
            tap(key);
    }
    void tap(xcb_keysym_t key, std::optional<xcb_keysym_t> modifier = std::nullopt) {
        if (modifier)
            desktop->key(XCB_KEY_PRESS, *modifier);
        desktop->tap(key);
        if (modifier)
            desktop->key(XCB_KEY_RELEASE, *modifier);
        runEventLoop(std::chrono::milliseconds(150));
    }
    // From the main window's first focus: the sidebar's Decks row, then the
    // decks screen's "DeckBuilder" (after the other four sections and the help
    // button).
    void openTheBuilderFromDecks() {
        tap(tabKey);
        tap(spaceKey);
        runEventLoop(std::chrono::milliseconds(700));
        taps(tabKey, 6);
        tap(spaceKey);
        runEventLoop(std::chrono::milliseconds(700));
    }
    // Step 1: past the sidebar, "Back to Decks" and the two curated sets to
    // "Start →"; step 2: the title field has the keyboard, and typed answers
    // are the default.
    void startADeckTitled(const QByteArray& title) {
        taps(tabKey, 9);
        tap(spaceKey);
        runEventLoop(std::chrono::milliseconds(500));
        desktop->type(title);
    }
    // From the title: the five unit words, the two answer cards, then "Get
    // help with AI".
    void askTheAi() {
        taps(tabKey, 8);
        tap(spaceKey);
        runEventLoop(std::chrono::milliseconds(700));
    }
    // Step 3: the assistant's deck file is pasted (past the sidebar, "Back to
    // Decks", "Copy prompt", to the paste area) and checked, and passes: step 4.
    void pasteTheDeckAndCheckIt() {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(deckFile));
        taps(tabKey, 8);
        tap(letterA, controlKey);
        tap(letterV, controlKey);
        tap(tabKey); // "Check it"
        tap(spaceKey);
        ASSERT_TRUE(draftsBecome(1, std::chrono::seconds(10)))
            << "the pasted deck file never reached the builder's review";
        runEventLoop(std::chrono::milliseconds(500));
    }
    // Decks, "DeckBuilder", "Start →", a title, then "Continue →" to step 4.
    void openStepFour(const QByteArray& title) {
        openTheBuilderFromDecks();
        startADeckTitled(title);
        taps(tabKey, 9);
        tap(spaceKey);
        runEventLoop(std::chrono::milliseconds(700));
    }
    // Step 4 of "latin" with two cards typed there.
    void typeTwoLatinCards() {
        openStepFour("latin");
        typeCards(latinCards, 0);
    }
    // On step 4 with "+ Card" focused below `rowsAbove` closed rows: each
    // "+ Card" opens its card with the prompt field focused; back from the
    // answers field to "+ Card" past the prompt, the closed rows and "+ Week".
    void typeCards(const QList<std::pair<QByteArray, QByteArray>>& cards, qsizetype rowsAbove) {
        for (qsizetype i = 0; i < cards.size(); ++i) {
            tap(spaceKey);
            runEventLoop(std::chrono::milliseconds(300));
            desktop->type(cards[i].first);
            tap(tabKey);
            desktop->type(cards[i].second);
            runEventLoop(std::chrono::milliseconds(200));
            for (qsizetype back = 0; back < 3 + rowsAbove + i; ++back)
                tap(tabKey, shiftKey);
        }
    }
    // On step 1 of a builder opened from Decks with one draft: "Continue" on
    // it (past the sidebar, "Back to Decks" and the two curated sets), then on
    // step 4 from "+ Card" past "+ Week", the `rows` rows and "Save as draft"
    // to the commit.
    void resumeTheDraftAndCommit(int rows) {
        taps(tabKey, 9);
        tap(spaceKey);
        runEventLoop(std::chrono::milliseconds(700));
        saveScreenshot(QStringLiteral("resumed"));
        taps(tabKey, 3 + rows);
        tap(spaceKey);
    }
    // The lock of `process` asks a question from the stored deck within
    // `within`; "paris" typed on its card clears it.
    void answerTheLock(const QProcess& process, std::chrono::seconds within, const QString& picture) {
        ASSERT_TRUE(waitUntil([&] { return desktop->keyboardIsGrabbed(); }, within))
            << "no lock asked a question";
        ASSERT_TRUE(waitUntil([&] { return desktop->coverOfHasTheFocus(process.processId()); },
                              std::chrono::seconds(15)))
            << "the lock's card never took the focus";
        saveScreenshot(picture);
        desktop->type("paris");
        tap(returnKey);
        EXPECT_TRUE(waitUntil([&] { return !desktop->keyboardIsGrabbed(); }, std::chrono::seconds(5)))
            << "the right answer did not clear the lock";
    }
    void expectOneRightAnswerStored() {
        const auto context = openStore();
        const QList<ReviewLog*> reviews = stored<ReviewLog>(*context);
        ASSERT_EQ(reviews.size(), 1);
        EXPECT_EQ(reviews.front()->result(), ReviewResult::correct);
    }

    // What another connection to the store reads now.
    template <typename T> QList<T*> stored(ModelContext& context) { return context.fetch<T>(); }
    // Waits until the store holds `count` drafts.
    bool draftsBecome(qsizetype count, std::chrono::milliseconds timeout) {
        return waitUntil(
            [&] {
                const auto context = openStore();
                return stored<DeckDraft>(*context).size() == count;
            },
            timeout);
    }
    // The drafts of the store with `count` cards in their file.
    qsizetype draftsWithCards(qsizetype count) {
        const auto context = openStore();
        qsizetype found = 0;
        for (const DeckDraft* draft : stored<DeckDraft>(*context))
            if (draft->fileData() && DeckFile::read(*draft->fileData()).cards.size() == count)
                ++found;
        return found;
    }
    // The prompts of a stored deck, sorted; none when there is no such deck.
    QStringList storedPrompts(const QString& deckID) {
        const auto context = openStore();
        QStringList prompts;
        if (const Deck* deck = TessilorStore::deck(deckID, *context))
            for (const Card* card : deck->cards())
                prompts.append(card->prompt());
        prompts.sort();
        return prompts;
    }

    // A click on the main window's sidebar row `row` (0 is Decks, 1 Calendar).
    void clickSidebarRow(QProcess& process, int row) {
        const std::optional<xcb_window_t> window =
            desktop->windowOf(process.processId(), "Tessilor");
        ASSERT_TRUE(window) << "no main window";
        const QRect area = desktop->rootGeometry(*window);
        // Under the sidebar's name, rows of 38 pixels 6 apart.
        desktop->click(area.topLeft() + QPoint(80, 76 + row * 44 + 19));
        runEventLoop(std::chrono::milliseconds(700));
    }
    // The dropdown's "Open Tessilor", its last row but one.
    void openTheMainWindowFromTheTray(QProcess& process) {
        ASSERT_TRUE(clickDropdownRow(process, openRowFromBottom));
        waitForTheActiveWindow(process);
    }
    // The dropdown's "Quit", its last row.
    void quitFromTheTray(QProcess& process) {
        const xcb_window_t dropdown = openTheDropdown(process);
        ASSERT_NE(dropdown, XCB_WINDOW_NONE);
        saveScreenshot(QStringLiteral("dropdown"));
        const QRect frame = desktop->rootGeometry(dropdown);
        desktop->click({frame.center().x(), frame.bottom() - quitRowFromBottom});
        ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; },
                              std::chrono::seconds(10)))
            << "\"Quit\" did not quit";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
    // With the tray on the desktop, Tessilor opened from it and two cards
    // typed by hand on step 4 of "latin".
    void typeTwoLatinCardsFromTheTray() {
        ASSERT_NO_FATAL_FAILURE(startTray());
        ASSERT_NO_FATAL_FAILURE(start(tessilor));
        ASSERT_NO_FATAL_FAILURE(openTheMainWindowFromTheTray(tessilor));
        typeTwoLatinCards();
    }

    const QList<std::pair<QByteArray, QByteArray>> latinCards{{"amo", "i love"}, {"amas", "you love"}};
};

} // namespace

TEST_F(DeckBuilderProcess, ADeckBuiltFromTheDecksScreenIsSwitchedOnThereAndAsksOnTheLock) {
    prepareStore();
    {
        // A question is due as soon as some deck can ask one.
        const auto context = openStore();
        TessilorStore::appState(*context)->setNextInterruptAt(
            QDateTime::currentDateTimeUtc().addSecs(-60));
        context->save();
    }
    start(tessilor);
    waitForTheActiveWindow(tessilor);

    openTheBuilderFromDecks();
    saveScreenshot(QStringLiteral("journey-1-choose"));
    startADeckTitled("capitals");
    saveScreenshot(QStringLiteral("journey-2-title"));
    askTheAi();
    saveScreenshot(QStringLiteral("journey-3-ai"));
    ASSERT_NO_FATAL_FAILURE(pasteTheDeckAndCheckIt());
    saveScreenshot(QStringLiteral("journey-4-review"));

    // Step 4 starts at "+ Card": "+ Week", the two rows, "Save as draft", the commit.
    taps(tabKey, 5);
    tap(spaceKey);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto context = openStore();
            const Deck* deck = TessilorStore::deck(QStringLiteral("capitals"), *context);
            return deck != nullptr && !deck->enabled() && stored<DeckDraft>(*context).isEmpty();
        },
        std::chrono::seconds(10)))
        << "the commit did not store the deck switched off";
    runEventLoop(std::chrono::milliseconds(700));
    saveScreenshot(QStringLiteral("journey-5-decks"));

    // Back on the decks screen the new deck is shown; its "Enabled" switch
    // comes after the sidebar, the header's buttons, the deck's row, the two
    // curated sets, "Edit in DeckBuilder" and "Delete deck".
    taps(tabKey, 15);
    tap(spaceKey);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto context = openStore();
            const Deck* deck = TessilorStore::deck(QStringLiteral("capitals"), *context);
            return deck != nullptr && deck->enabled();
        },
        std::chrono::seconds(5)))
        << "the deck was not switched on";
    saveScreenshot(QStringLiteral("journey-6-enabled"));

    ASSERT_NO_FATAL_FAILURE(
        answerTheLock(tessilor, std::chrono::seconds(30), QStringLiteral("journey-7-lock")));
    stop(tessilor);
    expectOneRightAnswerStored();
}

TEST_F(DeckBuilderProcess, AHandedDeckIsStoredByKeyboardAndItsQuestionIsAskedOnTheLock) {
    prepareStore();
    const QString file = home.filePath(QStringLiteral("capitals.json"));
    writeFile(file, handedFile);

    // The handed file waits in the AI step with "Check it" focused; the whole
    // deck is pasted over it and checked, and passes: the builder shows its
    // cards, kept as a draft.
    start(tessilor, {file});
    ASSERT_NO_FATAL_FAILURE(waitForTheActiveWindow(tessilor));
    saveScreenshot(QStringLiteral("ai-step"));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(deckFile));
    tap(tabKey, shiftKey);    // the paste area
    tap(letterA, controlKey); // select what was handed
    tap(letterV, controlKey); // paste the deck from the clipboard
    tap(tabKey);              // "Check it"
    tap(returnKey);
    ASSERT_TRUE(draftsBecome(1, std::chrono::seconds(15)))
        << "the handed deck file never reached the builder's review";
    runEventLoop(std::chrono::milliseconds(500));
    saveScreenshot(QStringLiteral("review"));

    // The keyboard starts at "+ Card": "+ Week", the two rows, "Save as draft", then the commit.
    taps(tabKey, 5);
    tap(returnKey);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto context = openStore();
            return TessilorStore::deck(QStringLiteral("capitals"), *context) != nullptr;
        },
        std::chrono::seconds(10)))
        << "the commit did not store the deck";
    saveScreenshot(QStringLiteral("committed"));
    stop(tessilor);

    {
        const auto context = openStore();
        Deck* deck = TessilorStore::deck(QStringLiteral("capitals"), *context);
        ASSERT_TRUE(deck);
        EXPECT_FALSE(deck->enabled()) << "a new deck starts switched off";
        EXPECT_EQ(deck->cards().size(), 2);
        EXPECT_TRUE(stored<DeckDraft>(*context).isEmpty());
        // The user switches it on in Decks; its first question falls due.
        deck->setEnabled(true);
        TessilorStore::appState(*context)->setNextInterruptAt(
            QDateTime::currentDateTimeUtc().addSecs(-60));
        context->save();
    }

    QProcess again;
    start(again);
    ASSERT_NO_FATAL_FAILURE(answerTheLock(again, std::chrono::seconds(15), QStringLiteral("lock")));
    stop(again);
    expectOneRightAnswerStored();
}

TEST_F(DeckBuilderProcess, AnExportedDeckHandedBackExtendedUpdatesItAndKeepsItsProgress) {
    prepareStore();
    {
        const auto context = openStore();
        EventLog events(*context);
        DeckImporter(*context, events)
            .importDeck(DeckParser::parseData(deckFile), QDateTime::currentDateTimeUtc());
        Deck* deck = TessilorStore::deck(QStringLiteral("capitals"), *context);
        ASSERT_TRUE(deck);
        deck->cards().front()->setSeen(4);
        deck->cards().front()->setCorrect(3);
        context->save();
    }
    // The export, with a card an assistant added.
    const QString file = home.filePath(QStringLiteral("capitals.json"));
    writeFile(file, R"({"version": 1, "id": "capitals", "name": "Capitals of Europe",
  "unitLabel": "Week", "answerMode": "typed",
  "cards": [{"id": "1", "unit": 1, "prompt": "Capital of France?", "answer": "paris"},
            {"id": "2", "unit": 1, "prompt": "City of the Louvre?", "answer": "paris"},
            {"id": "3", "unit": 1, "prompt": "Capital of Italy?", "answer": "rome"}]})");

    // The handed file waits in the AI step with "Check it" focused; it passes,
    // and the review says which deck it updates.
    start(tessilor, {file});
    ASSERT_NO_FATAL_FAILURE(waitForTheActiveWindow(tessilor));
    saveScreenshot(QStringLiteral("update-waiting"));
    tap(returnKey);
    ASSERT_TRUE(draftsBecome(1, std::chrono::seconds(15)))
        << "the handed deck file never reached the builder's review";
    runEventLoop(std::chrono::milliseconds(500));
    saveScreenshot(QStringLiteral("update-review"));

    // "+ Card", "+ Week", the three rows, "Save as draft", then the commit.
    taps(tabKey, 6);
    tap(returnKey);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto context = openStore();
            const Deck* deck = TessilorStore::deck(QStringLiteral("capitals"), *context);
            return deck && deck->cards().size() == 3;
        },
        std::chrono::seconds(10)))
        << "the commit did not update the stored deck";
    runEventLoop(std::chrono::milliseconds(500));
    saveScreenshot(QStringLiteral("update-committed"));
    stop(tessilor);

    const auto context = openStore();
    ASSERT_EQ(TessilorStore::decks(*context).size(), 1);
    const Deck* deck = TessilorStore::deck(QStringLiteral("capitals"), *context);
    EXPECT_EQ(deck->name(), "Capitals of Europe");
    EXPECT_TRUE(deck->enabled());
    EXPECT_EQ(deck->cards().front()->seen(), 4);
    EXPECT_EQ(deck->cards().front()->correct(), 3);
    EXPECT_TRUE(stored<DeckDraft>(*context).isEmpty());
}

TEST_F(DeckBuilderProcess, ADeckFileHandedOverMidBuildLeavesEveryTypedCardInADraft) {
    prepareStore();
    const QString file = home.filePath(QStringLiteral("capitals.json"));
    writeFile(file, handedFile);
    start(tessilor);
    waitForTheActiveWindow(tessilor);

    typeTwoLatinCards();
    saveScreenshot(QStringLiteral("midbuild-typed"));

    // The file manager's "Open with": a second instance hands the file over.
    QProcess handing;
    start(handing, {file});
    ASSERT_TRUE(handing.waitForFinished(10000));
    const auto typedDraft = [&](ModelContext& context) -> DeckDraft* {
        for (DeckDraft* draft : stored<DeckDraft>(context))
            if (draft->title() == u"latin")
                return draft;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto context = openStore();
            const DeckDraft* draft = typedDraft(*context);
            return draft && draft->fileData() &&
                   DeckFile::read(*draft->fileData()).cards.size() == latinCards.size();
        },
        std::chrono::seconds(10)))
        << "the typed cards were not kept when the file came";
    runEventLoop(std::chrono::milliseconds(700));
    saveScreenshot(QStringLiteral("midbuild-handed"));

    // "Back to Decks" keeps the handed file's start as a draft of its own:
    // back from "Check it" past the paste area and "Copy prompt".
    for (int back = 0; back < 3; ++back)
        tap(tabKey, shiftKey);
    tap(spaceKey);
    ASSERT_TRUE(draftsBecome(2, std::chrono::seconds(10)))
        << "leaving the builder kept no draft of the handed file";
    runEventLoop(std::chrono::milliseconds(700));
    saveScreenshot(QStringLiteral("midbuild-decks"));
    stop(tessilor);

    const auto context = openStore();
    const DeckDraft* draft = typedDraft(*context);
    ASSERT_TRUE(draft && draft->fileData());
    const DeckFile kept = DeckFile::read(*draft->fileData());
    ASSERT_EQ(kept.cards.size(), latinCards.size());
    for (qsizetype i = 0; i < latinCards.size(); ++i) {
        EXPECT_EQ(kept.cards[i].prompt, QString::fromUtf8(latinCards[i].first));
        EXPECT_EQ(kept.cards[i].answer, QString::fromUtf8(latinCards[i].second));
    }
}

TEST_F(DeckBuilderProcess, CardsTypedAfterACheckAreKeptWhenAnotherSectionIsChosen) {
    prepareStore();
    start(tessilor);
    waitForTheActiveWindow(tessilor);

    // Decks, "DeckBuilder", "Start →", a title, "Get help with AI", and the
    // assistant's deck file pasted: step 4.
    openTheBuilderFromDecks();
    startADeckTitled("capitals");
    askTheAi();
    ASSERT_NO_FATAL_FAILURE(pasteTheDeckAndCheckIt());

    typeCards(latinCards, 2);
    saveScreenshot(QStringLiteral("section-typed"));

    // The user looks at the calendar: the builder goes, its work stays.
    clickSidebarRow(tessilor, 1);
    saveScreenshot(QStringLiteral("section-calendar"));
    EXPECT_TRUE(waitUntil([&] { return draftsWithCards(4) == 1; }, std::chrono::seconds(10)))
        << "the typed cards were not kept in the draft of the check";
    {
        const auto context = openStore();
        EXPECT_EQ(stored<DeckDraft>(*context).size(), 1) << "the check's draft, not a new one";
    }

    // Back: Decks, "DeckBuilder", "Continue" on the draft: the four cards are
    // there, and stored as the deck.
    clickSidebarRow(tessilor, 0);
    taps(tabKey, 6);
    tap(spaceKey);
    runEventLoop(std::chrono::milliseconds(700));
    resumeTheDraftAndCommit(4);
    ASSERT_TRUE(waitUntil([&] { return !storedPrompts(QStringLiteral("capitals")).isEmpty(); },
                          std::chrono::seconds(10)))
        << "the resumed draft was not stored";
    saveScreenshot(QStringLiteral("section-stored"));
    stop(tessilor);

    EXPECT_EQ(storedPrompts(QStringLiteral("capitals")),
              (QStringList{"Capital of France?", "City of the Louvre?", "amas", "amo"}));
}

// The same with the window closed first: its view keeps the page, which keeps
// the work as a draft when Tessilor quits.
TEST_F(DeckBuilderProcess, CardsTypedByHandOutliveClosingTheWindowAndQuitting) {
    prepareStore();
    ASSERT_NO_FATAL_FAILURE(typeTwoLatinCardsFromTheTray());
    const qint64 pid = tessilor.processId();
    const std::optional<xcb_window_t> main = desktop->windowOf(pid, "Tessilor");
    ASSERT_TRUE(main.has_value());
    desktop->askToClose(*main);
    ASSERT_TRUE(waitUntil([&] { return !desktop->windowOf(pid, "Tessilor"); })) << "the window stayed";
    runEventLoop(std::chrono::seconds(2)); // past the moment its memory is given back

    quitFromTheTray(tessilor);
    EXPECT_EQ(draftsWithCards(2), 1) << "quitting with the window closed lost the typed cards";
}

TEST_F(DeckBuilderProcess, CardsTypedByHandOutliveQuittingFromTheTray) {
    prepareStore();
    ASSERT_NO_FATAL_FAILURE(typeTwoLatinCardsFromTheTray());
    saveScreenshot(QStringLiteral("quit-typed"));

    quitFromTheTray(tessilor);
    EXPECT_EQ(draftsWithCards(2), 1) << "quitting lost the typed cards";

    // A new start: the draft resumes with both cards, and is stored as the deck.
    QProcess again;
    start(again);
    openTheMainWindowFromTheTray(again);
    openTheBuilderFromDecks();
    resumeTheDraftAndCommit(2);
    ASSERT_TRUE(waitUntil([&] { return !storedPrompts(QStringLiteral("latin")).isEmpty(); },
                          std::chrono::seconds(10)))
        << "the resumed draft was not stored";
    saveScreenshot(QStringLiteral("quit-stored"));
    stop(again);

    EXPECT_EQ(storedPrompts(QStringLiteral("latin")), (QStringList{"amas", "amo"}));
}
