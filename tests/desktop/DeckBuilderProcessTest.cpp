// A deck built in the real application, from the decks screen's "DeckBuilder"
// through every step by keyboard, then switched on there and asked on the lock;
// and a deck file handed to Tessilor, which opens
// the deck builder's AI step; the keyboard pastes the whole deck there, checks
// it and stores it, and once the user has switched it on the lock asks from
// it and the typed answer clears it; an exported deck handed back extended,
// which updates the stored deck; and cards typed by hand that a deck file
// handed over mid-build leaves kept in a draft.
#include "DesktopFixture.h"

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
#include "platform/x11/X11WindowList.h"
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
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <signal.h>

namespace {

using x11probes::Reply;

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

class DeckBuilderProcess : public DesktopTest {
protected:
    QString storePath() const {
        return home.filePath(QStringLiteral("data/Tessilor/Tessilor.store"));
    }
    QString runtime() const { return home.filePath(QStringLiteral("run")); }

    void start(QProcess& process, const QStringList& arguments = {}) {
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TESSILOR_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    void stop(QProcess& process) {
        ::kill(pid_t(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
    }
    // A store set up by a user who has no deck yet and no question due soon.
    void prepareStore() {
        QDir().mkpath(QFileInfo(storePath()).absolutePath());
        const std::unique_ptr<ModelContext> context = TessilorStore::makeContainer(storePath());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        AppSettings* settings = TessilorStore::settings(*context);
        settings->setOnboardingDone(true);
        settings->setAccessibilityExplained(true);
        settings->setTypingIdleSeconds(0);
        AppState* state = TessilorStore::appState(*context);
        state->setLastBackupAt(now);
        state->setNextInterruptAt(now.addDays(1));
        context->save();
    }
    void taps(xcb_keysym_t key, int times) {
        for (int i = 0; i < times; ++i)
            tap(key);
    }
    // Waits until the main window of `process` is the active window.
    void waitForMainWindow(QProcess& process) {
        const auto pid = uint32_t(process.processId());
        ASSERT_TRUE(waitUntil(
            [&] {
                const xcb_window_t active = desktop->activeWindow();
                return active != XCB_WINDOW_NONE &&
                       desktop->cardinal(active, "_NET_WM_PID") == std::optional<uint32_t>(pid);
            },
            std::chrono::seconds(15)))
            << "the main window never became the active window";
        runEventLoop(std::chrono::milliseconds(1500));
    }
    void tap(xcb_keysym_t key, std::optional<xcb_keysym_t> modifier = std::nullopt) {
        if (modifier)
            desktop->key(XCB_KEY_PRESS, *modifier);
        desktop->key(XCB_KEY_PRESS, key);
        desktop->key(XCB_KEY_RELEASE, key);
        if (modifier)
            desktop->key(XCB_KEY_RELEASE, *modifier);
        runEventLoop(std::chrono::milliseconds(150));
    }
    // Waits until the store holds `count` drafts.
    bool draftsBecome(qsizetype count, std::chrono::milliseconds timeout) {
        return waitUntil(
            [&] {
                const auto context = TessilorStore::makeContainer(storePath());
                return stored<DeckDraft>(*context).size() == count;
            },
            timeout);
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
    // The screen as the user sees it, into TESSILOR_SCREENSHOTS when it names a folder.
    void shoot(const QString& name) {
        const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            folder + QStringLiteral("/builder-desktop-") + name + QStringLiteral(".png"));
    }
    // Whether some client holds the keyboard: the test's own grab is refused.
    bool keyboardIsGrabbed() {
        xcb_connection_t* c = desktop->xcb();
        const Reply<xcb_grab_keyboard_reply_t> grab(
            xcb_grab_keyboard_reply(c,
                                    xcb_grab_keyboard(c, 0, desktop->root(), XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr));
        const bool taken = grab && grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
        if (grab && grab->status == XCB_GRAB_STATUS_SUCCESS)
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        desktop->sync();
        return taken;
    }
    // What another connection to the store reads now.
    template <typename T> QList<T*> stored(ModelContext& context) { return context.fetch<T>(); }

    QTemporaryDir home;
};

} // namespace

TEST_F(DeckBuilderProcess, ADeckBuiltFromTheDecksScreenIsSwitchedOnThereAndAsksOnTheLock) {
    prepareStore();
    {
        // A question is due as soon as some deck can ask one.
        const auto context = TessilorStore::makeContainer(storePath());
        TessilorStore::appState(*context)->setNextInterruptAt(
            QDateTime::currentDateTimeUtc().addSecs(-60));
        context->save();
    }
    QProcess tessilor;
    start(tessilor);
    waitForMainWindow(tessilor);

    openTheBuilderFromDecks();
    shoot(QStringLiteral("journey-1-choose"));

    // Step 1: past the sidebar, "Back to Decks" and the two curated sets to "Start →".
    taps(tabKey, 9);
    tap(spaceKey);
    runEventLoop(std::chrono::milliseconds(500));
    // Step 2: the title field has the keyboard; typed answers are the default.
    desktop->type("capitals");
    shoot(QStringLiteral("journey-2-title"));
    taps(tabKey, 8); // five unit words, two answer cards, "Get help with AI"
    tap(spaceKey);
    runEventLoop(std::chrono::milliseconds(700));
    shoot(QStringLiteral("journey-3-ai"));

    // Step 3: the assistant's deck file is pasted and checked.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(deckFile));
    taps(tabKey, 8); // the sidebar, "Back to Decks", "Copy prompt", the paste area
    tap(letterA, controlKey);
    tap(letterV, controlKey);
    tap(tabKey); // "Check it"
    tap(spaceKey);
    ASSERT_TRUE(draftsBecome(1, std::chrono::seconds(10)))
        << "the pasted deck file never reached the builder's review";
    runEventLoop(std::chrono::milliseconds(500));
    shoot(QStringLiteral("journey-4-review"));

    // Step 4 starts at "+ Card": "+ Week", the two rows, "Save as draft", the commit.
    taps(tabKey, 5);
    tap(spaceKey);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto context = TessilorStore::makeContainer(storePath());
            const Deck* deck = TessilorStore::deck(QStringLiteral("capitals"), *context);
            return deck != nullptr && !deck->enabled() && stored<DeckDraft>(*context).isEmpty();
        },
        std::chrono::seconds(10)))
        << "the commit did not store the deck switched off";
    runEventLoop(std::chrono::milliseconds(700));
    shoot(QStringLiteral("journey-5-decks"));

    // Back on the decks screen the new deck is shown; its "Enabled" switch
    // comes after the sidebar, the header's buttons, the deck's row, the two
    // curated sets, "Edit in DeckBuilder" and "Delete deck".
    taps(tabKey, 15);
    tap(spaceKey);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto context = TessilorStore::makeContainer(storePath());
            const Deck* deck = TessilorStore::deck(QStringLiteral("capitals"), *context);
            return deck != nullptr && deck->enabled();
        },
        std::chrono::seconds(5)))
        << "the deck was not switched on";
    shoot(QStringLiteral("journey-6-enabled"));

    ASSERT_TRUE(waitUntil([&] { return keyboardIsGrabbed(); }, std::chrono::seconds(30)))
        << "no lock asked a question";
    ASSERT_TRUE(waitUntil([&] { return desktop->coverOfHasTheFocus(tessilor.processId()); },
                          std::chrono::seconds(15)))
        << "the lock's card never took the focus";
    shoot(QStringLiteral("journey-7-lock"));
    desktop->type("paris");
    tap(returnKey);
    EXPECT_TRUE(waitUntil([&] { return !keyboardIsGrabbed(); }, std::chrono::seconds(5)))
        << "the right answer did not clear the lock";
    stop(tessilor);

    const auto context = TessilorStore::makeContainer(storePath());
    const QList<ReviewLog*> reviews = stored<ReviewLog>(*context);
    ASSERT_EQ(reviews.size(), 1);
    EXPECT_EQ(reviews.front()->result(), ReviewResult::correct);
}

TEST_F(DeckBuilderProcess, AHandedDeckIsStoredByKeyboardAndItsQuestionIsAskedOnTheLock) {
    prepareStore();
    const QString file = home.filePath(QStringLiteral("capitals.json"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(handedFile);
    }

    // The handed file waits in the AI step with "Check it" focused; the whole
    // deck is pasted over it and checked, and passes: the builder shows its
    // cards, kept as a draft.
    QProcess tessilor;
    start(tessilor, {file});
    runEventLoop(std::chrono::milliseconds(3000)); // the main window opens and takes the focus
    shoot(QStringLiteral("ai-step"));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(deckFile));
    tap(tabKey, shiftKey);    // the paste area
    tap(letterA, controlKey); // select what was handed
    tap(letterV, controlKey); // paste the deck from the clipboard
    tap(tabKey);              // "Check it"
    tap(returnKey);
    ASSERT_TRUE(draftsBecome(1, std::chrono::seconds(15)))
        << "the handed deck file never reached the builder's review";
    runEventLoop(std::chrono::milliseconds(500));
    shoot(QStringLiteral("review"));

    // The keyboard starts at "+ Card": "+ Week", the two rows, "Save as draft", then the commit.
    for (int i = 0; i < 5; ++i)
        tap(tabKey);
    tap(returnKey);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto context = TessilorStore::makeContainer(storePath());
            return TessilorStore::deck(QStringLiteral("capitals"), *context) != nullptr;
        },
        std::chrono::seconds(10)))
        << "the commit did not store the deck";
    shoot(QStringLiteral("committed"));
    stop(tessilor);

    {
        const auto context = TessilorStore::makeContainer(storePath());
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
    ASSERT_TRUE(waitUntil([&] { return keyboardIsGrabbed(); }, std::chrono::seconds(15)))
        << "no lock asked a question";
    ASSERT_TRUE(waitUntil([&] { return desktop->coverOfHasTheFocus(again.processId()); },
                          std::chrono::seconds(15)))
        << "the lock's card never took the focus";
    shoot(QStringLiteral("lock"));
    desktop->type("paris");
    tap(returnKey);
    EXPECT_TRUE(waitUntil([&] { return !keyboardIsGrabbed(); }, std::chrono::seconds(5)))
        << "the right answer did not clear the lock";
    stop(again);

    const auto context = TessilorStore::makeContainer(storePath());
    const QList<ReviewLog*> reviews = stored<ReviewLog>(*context);
    ASSERT_EQ(reviews.size(), 1);
    EXPECT_EQ(reviews.front()->result(), ReviewResult::correct);
}

TEST_F(DeckBuilderProcess, AnExportedDeckHandedBackExtendedUpdatesItAndKeepsItsProgress) {
    prepareStore();
    {
        const auto context = TessilorStore::makeContainer(storePath());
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
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(R"({"version": 1, "id": "capitals", "name": "Capitals of Europe",
  "unitLabel": "Week", "answerMode": "typed",
  "cards": [{"id": "1", "unit": 1, "prompt": "Capital of France?", "answer": "paris"},
            {"id": "2", "unit": 1, "prompt": "City of the Louvre?", "answer": "paris"},
            {"id": "3", "unit": 1, "prompt": "Capital of Italy?", "answer": "rome"}]})");
    }

    // The handed file waits in the AI step with "Check it" focused; it passes,
    // and the review says which deck it updates.
    QProcess tessilor;
    start(tessilor, {file});
    runEventLoop(std::chrono::milliseconds(3000));
    tap(returnKey);
    ASSERT_TRUE(draftsBecome(1, std::chrono::seconds(15)))
        << "the handed deck file never reached the builder's review";
    runEventLoop(std::chrono::milliseconds(500));
    shoot(QStringLiteral("update-review"));

    // "+ Card", "+ Week", the three rows, "Save as draft", then the commit.
    taps(tabKey, 6);
    tap(returnKey);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto context = TessilorStore::makeContainer(storePath());
            const Deck* deck = TessilorStore::deck(QStringLiteral("capitals"), *context);
            return deck && deck->cards().size() == 3;
        },
        std::chrono::seconds(10)))
        << "the commit did not update the stored deck";
    runEventLoop(std::chrono::milliseconds(500));
    shoot(QStringLiteral("update-committed"));
    stop(tessilor);

    const auto context = TessilorStore::makeContainer(storePath());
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
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(handedFile);
    }
    QProcess tessilor;
    start(tessilor);
    waitForMainWindow(tessilor);

    // Decks, "DeckBuilder", "Start →", a title, then "Continue →" to step 4.
    openTheBuilderFromDecks();
    taps(tabKey, 9);
    tap(spaceKey);
    runEventLoop(std::chrono::milliseconds(500));
    desktop->type("latin");
    taps(tabKey, 9);
    tap(spaceKey);
    runEventLoop(std::chrono::milliseconds(700));

    // Each "+ Card" opens its card with the prompt field focused; back from
    // the answers field to "+ Card" past the prompt, the closed rows above
    // and "+ Week".
    const QList<std::pair<QByteArray, QByteArray>> typed{{"amo", "i love"}, {"amas", "you love"}};
    for (qsizetype i = 0; i < typed.size(); ++i) {
        tap(spaceKey);
        runEventLoop(std::chrono::milliseconds(300));
        desktop->type(typed[i].first);
        tap(tabKey);
        desktop->type(typed[i].second);
        runEventLoop(std::chrono::milliseconds(200));
        for (qsizetype back = 0; back < 3 + i; ++back)
            tap(tabKey, shiftKey);
    }
    shoot(QStringLiteral("midbuild-typed"));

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
            const auto context = TessilorStore::makeContainer(storePath());
            const DeckDraft* draft = typedDraft(*context);
            return draft && draft->fileData() &&
                   DeckFile::read(*draft->fileData()).cards.size() == typed.size();
        },
        std::chrono::seconds(10)))
        << "the typed cards were not kept when the file came";
    runEventLoop(std::chrono::milliseconds(700));
    shoot(QStringLiteral("midbuild-handed"));

    // "Back to Decks" keeps the handed file's start as a draft of its own:
    // back from "Check it" past the paste area and "Copy prompt".
    for (int back = 0; back < 3; ++back)
        tap(tabKey, shiftKey);
    tap(spaceKey);
    ASSERT_TRUE(draftsBecome(2, std::chrono::seconds(10)))
        << "leaving the builder kept no draft of the handed file";
    runEventLoop(std::chrono::milliseconds(700));
    shoot(QStringLiteral("midbuild-decks"));
    stop(tessilor);

    const auto context = TessilorStore::makeContainer(storePath());
    const DeckDraft* draft = typedDraft(*context);
    ASSERT_TRUE(draft && draft->fileData());
    const DeckFile kept = DeckFile::read(*draft->fileData());
    ASSERT_EQ(kept.cards.size(), typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(kept.cards[i].prompt, QString::fromUtf8(typed[i].first));
        EXPECT_EQ(kept.cards[i].answer, QString::fromUtf8(typed[i].second));
    }
}
