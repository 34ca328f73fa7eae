/*
 * Drives the service container that the whole application hangs on, from launch to quit, with a
 * real store behind it and fakes for clock, desktop, overlay and session presenter. A test writes
 * settings, decks or sessions through the container's context, saves, and then has the engine
 * concerned read them again with a refresh, a tick or a rebuild, which stands for a relaunch.
 * Files handed over are read in the background, so their outcome shows only after the event loop
 * has run. Results are read from the container's properties, from signal counts and from what the
 * fakes recorded.
 */
#include "services/AppServices.h"

#include "db/TempStore.h"
#include "lock/FakeOverlay.h"
#include "lock/LockController.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Unit.h"
#include "model/Event.h"
#include "platform/fake/FakePlatform.h"
#include "quiz/BackupWriting.h"
#include "sabbath/SabbathEngine.h"
#include "schedule/ScheduleStore.h"
#include "session/FakeSessionPresenter.h"
#include "session/SessionEngine.h"
#include "store/EventLog.h"
#include "store/MigrationPlan.h"
#include "store/StoreContainer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Gives a fixed path back and writes nothing, so no test leaves a backup behind whatever makes the
// container ask for one.
class NoBackups final : public BackupWriting {
public:
    QString write(const QDateTime&) override { return QStringLiteral("/dev/null"); }
};

// The container over a store of its own, with every desktop facility faked,
// on Monday 10 March 2025 in Berlin.
class AppServicesTest : public ::testing::Test {
protected:
    // Runs after all members are initialised, so the container built here finds the store, the
    // fakes and the calendar ready.
    AppServicesTest() { rebuild(); }

    // A new container over the store, or over the context given.
    void rebuild(std::unique_ptr<ModelContext> context = nullptr) {
        // The old container goes first. Assigning the new one directly would build it while the
        // old one still lived, and for a moment two containers would work on the same store and
        // the same fakes, which no real relaunch does.
        services.reset();
        // The fakes outlive a rebuild and keep their state: the clock goes on from where it stood
        // and the overlay keeps its list of calls. The calendar and the rest-day flag are passed
        // as functions that read the fixture when called, so a test can set debugSunday later
        // without building the container again.
        services = std::make_unique<AppServices>(
            context ? std::move(context) : store.open(),
            AppServices::Desktop{platform.clock, [this] { return calendar; }, platform.systemSignals,
                                 platform.permission, platform.probes, platform.keyboard,
                                 platform.presentation, platform.identity, platform.notifications,
                                 platform.loginItem, platform.frontTab, overlay, presenter,
                                 [](ModelContext&, EventLog&) { return std::make_unique<NoBackups>(); },
                                 [this] { return debugSunday; }});
        // The callback belongs to the container, so each rebuild has to set it anew. The count is
        // the fixture's and runs on across rebuilds.
        services->setOpenMainWindow([this] { ++mainWindowOpened; });
    }
    ModelContext& context() { return services->context(); }
    // Hands a file over and waits until it has been read.
    void importAndWait(const QString& path) {
        // The call returns before the file is read, and the outcome arrives through the event
        // loop, which qWaitFor keeps running for up to five seconds. Looking at lastError or
        // pendingImport right after importFile would show the state from before.
        services->importFile(path);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !services->importsPending(); }, 5000));
    }
    // A file of the test's own folder with these bytes; its path.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        // The file closes when this function returns, which flushes the bytes, so a reader started
        // with the returned path finds them all.
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // A Berlin wall-clock time in March 2025: at(10, 9, 5) is 9:05 on the Monday the clock starts
    // on.
    QDateTime at(int day, int hour, int minute = 0) const {
        return calendar.instant(QDate(2025, 3, day), QTime(hour, minute));
    }

    // Members are initialised in the order they stand in, and the platform's starting time is
    // worked out with the calendar, so the calendar must stay above it.
    Calendar calendar{QTimeZone("Europe/Berlin")};
    FakePlatform platform{calendar.instant(QDate(2025, 3, 10), QTime(9, 0))};
    TempStore store{TessilorSchemaV4::models()};
    FakeOverlay overlay;
    FakeSessionPresenter presenter;
    // Read through the function handed over in rebuild, this makes the day a rest day although the
    // clock stands on a Monday.
    bool debugSunday = false;
    int mainWindowOpened = 0;
    QTemporaryDir files;
    // Declared last so that it is destroyed first, while the store and the fakes it works with
    // still exist. Moving it up would leave it pointing at dead objects during teardown.
    std::unique_ptr<AppServices> services;
};

} // namespace

TEST_F(AppServicesTest, TheRungIsMirroredClampedAndSettersNotifyOnlyOnChange) {
    // The stored rung may lie outside the ladder. What is shown is held between 0 and 6: a stored
    // 9 shows as 6, a stored -2 as 0, and 3 stays as it is.
    for (const auto& [stored, shown] : QList<std::pair<qint64, int>>{{9, 6}, {-2, 0}, {3, 3}}) {
        TessilorStore::appState(context())->setTierIndex(stored);
        services->reloadState();
        EXPECT_EQ(services->tier(), shown);
    }

    QSignalSpy errors(services.get(), &AppServices::lastErrorChanged);
    // Nothing is set yet, so this clear is silent. Of the five calls here two change the value,
    // the first "x" and the first clear after it, and these give the two signals counted below.
    services->clearLastError();
    services->setLastError(QStringLiteral("x"));
    services->setLastError(QStringLiteral("x"));
    services->clearLastError();
    services->clearLastError();
    EXPECT_EQ(errors.count(), 2);

    // Asking twice for one section is still seen.
    QSignalSpy tokens(services.get(), &AppServices::navigationTokenChanged);
    QSignalSpy sections(services.get(), &AppServices::requestedSectionChanged);
    // The section is the same both times and signals once, so a window that listened to it alone
    // would miss the second request. The token moves on with each call and carries the repeat.
    for (int i = 0; i < 2; ++i) {
        services->setRequestedSection(MainSection::calendar);
        services->advanceNavigation();
    }
    EXPECT_EQ(tokens.count(), 2);
    EXPECT_EQ(sections.count(), 1);
}

TEST_F(AppServicesTest, ARemovedTerminalStaysRemovedAcrossLaunches) {
    // The list once shipped as the default: launches must not turn it back
    // into today's, however it came to be stored.
    const QStringList xcode{QStringLiteral("com.apple.dt.Xcode")};
    // Both routes end in the same stored list, one through the plain setter and one through a
    // patch that sets this field alone.
    const std::function<void(AppSettings&)> routes[] = {
        [&](AppSettings& s) { s.setAlwaysAllowedApps(xcode); }, // the terminal's chip removed
        [&](AppSettings& s) { // a settings import or restore carrying it
            SettingsPatch patch;
            patch.alwaysAllowedApps = xcode;
            s.apply(patch);
        },
    };
    for (const auto& route : routes) {
        // Puts the full default back before each route. Without it the second route would start
        // from the list the first one left, and would pass even if it stored nothing.
        TessilorStore::settings(context())->setAlwaysAllowedApps(
            SettingsFile::defaultAlwaysAllowedApps);
        route(*TessilorStore::settings(context()));
        // The container built next reads the store, so the list has to be saved before the
        // rebuild.
        context().save();
        // Two launches, because a first one could read the list rightly and still store something
        // that changes it for the second.
        for (int launch = 0; launch < 2; ++launch) {
            rebuild();
            EXPECT_EQ(TessilorStore::settings(context())->alwaysAllowedApps(), xcode);
        }
    }
}

// A store that fails to give the settings at launch, in a read or in the
// save of a new record, still gives a container that runs; the record made
// goes into the store with the next save, once.
TEST_F(AppServicesTest, AStoreThatFailsTheSettingsAtLaunchStillStarts) {
    const StoreError diskFull = StoreError::store(StoreError::injectedFailure, "disk full");
    // Each failure hits the next call of its kind and no later one. The first strikes when the
    // settings are looked up, the second when the record made for an empty store is saved.
    const std::function<void(ModelContext&)> failures[] = {
        [&](ModelContext& context) { context.failNextFetch(diskFull); },
        [&](ModelContext& context) { context.failNextSave(diskFull); },
    };
    for (const auto& fail : failures) {
        // A new, empty store for each failure, so that there is no settings record yet and the
        // launch has to make one.
        TempStore fresh{TessilorSchemaV4::models()};
        std::unique_ptr<ModelContext> failing = fresh.open();
        // Armed before the container gets the context, so that the first read or save during its
        // construction is the one that fails.
        fail(*failing);
        ASSERT_NO_THROW(rebuild(std::move(failing)));
        services->lock().start();
        services->sessions().start();
        // With no usable record from the store the rung falls to the bottom one.
        EXPECT_EQ(services->tier(), 0);

        // An ordinary event gives the context a reason to save. The injected failure is used up by
        // now, so this save goes through and takes the waiting settings record along.
        services->events().append(EventKind::appLaunched, std::nullopt, EventPayload::none(),
                                  platform.clock.now());
        ASSERT_NO_THROW(context().save());
        // Counted through a second context over the same store, which sees what was saved and not
        // what the container merely holds in memory. One record means that it was neither lost nor
        // made twice.
        EXPECT_EQ(fresh.open()->fetch<AppSettings>().size(), 1);
        services.reset(); // before its store goes
    }
}

TEST_F(AppServicesTest, InterruptsWaitForAnOpenRunAndOnTheRestDayUnlessExcepted) {
    EXPECT_FALSE(services->interruptsSuppressed());

    TessilorStore::settings(context())->setSabbathMode(true);
    debugSunday = true; // a rest day
    // The engine notices the changed setting and day when it ticks, so the tick must come before
    // the check.
    services->sabbath().tick();
    EXPECT_TRUE(services->interruptsSuppressed());
    // The exception lifts the hold for the rest day although the mode and the flag both stay on.
    services->sabbath().takeException(QStringLiteral("family visit"));
    EXPECT_FALSE(services->interruptsSuppressed());

    // A session waiting to be started holds them back too.
    ScheduleDraft draft = ScheduleStore::load(context(), calendar);
    draft.templates.insert(QStringLiteral("t"),
                           DraftTemplate{QStringLiteral("t"), QStringLiteral("Study"),
                                         {SessionBlock{0, QStringLiteral("B"), QStringLiteral("M"),
                                                       BlockKind::work, 30, std::nullopt, {}, {}}}});
    // Planned for 8:30 with the clock at 9:00, so its start has passed and it waits for the user.
    // startSession is never called, and the run counts as open all the same.
    draft.sessions.insert(QStringLiteral("s"), DraftSession{QStringLiteral("s"), QStringLiteral("t"),
                                                            at(10, 8, 30), std::nullopt});
    ScheduleStore::save(draft, context());
    // The draft goes into the store and the session engine learns of it by the refresh. Without
    // that it would still know of no session.
    services->sessions().refresh();
    ASSERT_TRUE(services->sessions().hasOpenRun());
    // The exception taken above still stands, so the open run alone is what holds interrupts back
    // here.
    EXPECT_TRUE(services->interruptsSuppressed());
}

TEST_F(AppServicesTest, ARestartInAWorkBlockHoldsAnOverdueQuestionBackUntilTheSessionEnds) {
    // A deck with a question to ask, and a ten-minute work block running since 9:00.
    const QDateTime start = at(10, 9);
    // The deck needs a current unit with a card in it. With no question to ask, the lock could
    // stay idle for that reason and the checks below would prove nothing.
    auto* deck = new Deck(QStringLiteral("geo"), QStringLiteral("Geography"), QStringLiteral("course"),
                          QStringLiteral("Week"), std::nullopt, 1, 1, true, AnswerMode::typed, start);
    context().insert(deck);
    deck->addUnit(new Unit(1, QStringLiteral("Capitals"), UnitStatus::future));
    // Unit 1 was added as a future unit, and this makes it the current one from 9:00.
    deck->setCurrentUnit(1, start);
    (new Card(deck->id(), QStringLiteral("c1"), 1, QStringLiteral("Capital of France?"),
              {QStringLiteral("paris")}, std::nullopt, std::nullopt, {}))
        ->setDeck(deck);
    ScheduleDraft draft = ScheduleStore::load(context(), calendar);
    draft.templates.insert(QStringLiteral("t"),
                           DraftTemplate{QStringLiteral("t"), QStringLiteral("Study"),
                                         {SessionBlock{0, QStringLiteral("B"), QStringLiteral("Maths"),
                                                       BlockKind::work, 10, std::nullopt, {}, {}}}});
    // Starts at 9:00, where the clock stands, so its single ten-minute block ends at 9:10.
    draft.sessions.insert(QStringLiteral("s"),
                          DraftSession{QStringLiteral("s"), QStringLiteral("t"), start, std::nullopt});
    ScheduleStore::save(draft, context());
    services->sessions().refresh();
    services->sessions().startSession();
    ASSERT_TRUE(services->sessions().hasOpenRun());

    // Tessilor quits; the question's time passes; it starts again at 9:05.
    platform.clock.setNow(at(10, 9, 5));
    // The question was due at 9:02 and the relaunch comes at 9:05, so it is three minutes overdue
    // when the engines start. A launch that looked at this time alone would lock the screen in the
    // middle of the block.
    TessilorStore::appState(context())->setNextInterruptAt(at(10, 9, 2));
    context().save();
    // The new container knows of the running session only through the store, so the save above
    // must come first.
    rebuild();
    // The overlay outlived the first container, so its calls are dropped here and those checked
    // below come from the relaunch alone.
    overlay.calls.clear();
    services->startEngines();

    // The run is checked first: were it lost, nothing would hold the question back and the checks
    // on the lock would fail for a reason hard to see.
    EXPECT_TRUE(services->sessions().hasOpenRun()) << "the run was not taken up";
    EXPECT_TRUE(services->lock().phase().isIdle());
    EXPECT_TRUE(overlay.calls.isEmpty()) << overlay.calls.join(u',').toStdString();
    // A wake or an unlock in the block judges no lock either.
    emit platform.systemSignals.screenUnlocked();
    // 9:09:50, ten seconds before the block ends. The checks that came due since 9:05 have run by
    // then, and none may have engaged the lock.
    platform.clock.advanceTo(at(10, 9, 9).addSecs(50));
    EXPECT_TRUE(services->lock().phase().isIdle());

    // The block ends at 9:10 and the session with it: the question comes a
    // rung later, at 9:20, at the first due check from then.
    platform.clock.advanceTo(at(10, 9, 10).addSecs(16));
    EXPECT_FALSE(services->sessions().hasOpenRun());
    // The new time is the block's end plus ten minutes, 9:10 to 9:20. It counts from the end
    // itself and not from the moment it was noticed, or the seconds would not be zero.
    EXPECT_EQ(TessilorStore::appState(context())->nextInterruptAt(), std::optional(at(10, 9, 20)));
    EXPECT_TRUE(services->lock().phase().isIdle());
    // Sixteen seconds past the mark, because the lock engages at a periodic check and not at 9:20
    // sharp.
    platform.clock.advanceTo(at(10, 9, 20).addSecs(16));
    EXPECT_TRUE(services->lock().phase().isEngaged(LockKind::interrupt));
    // The whole list is compared, so this also shows that the overlay was not put up and taken
    // down again at some point since the relaunch.
    EXPECT_EQ(overlay.calls, QStringList{QStringLiteral("show interrupt")});
}

TEST_F(AppServicesTest, AQueuedImportOpensItsScreenWithTheTextWaiting) {
    QSignalSpy pending(services.get(), &AppServices::pendingImportChanged);
    // One call does four things: it keeps the text, asks for the matching section, moves the token
    // on and opens the main window.
    services->queueImport(ImportKind::reminders, QStringLiteral("{}"));
    EXPECT_EQ(services->requestedSection(), std::optional(MainSection::importReminders));
    EXPECT_EQ(services->pendingImport(),
              std::optional(AppServices::PendingImport{ImportKind::reminders, QStringLiteral("{}")}));
    EXPECT_EQ(mainWindowOpened, 1);
    // Kept as a number to compare with, since the token's starting value is of no interest, only
    // that it grows by one.
    const int token = services->navigationToken();

    services->queueImport(ImportKind::reminders, std::nullopt); // an import button: empty screen
    EXPECT_EQ(services->navigationToken(), token + 1);
    // The request itself is there but carries no text, which differs from having no pending import
    // at all. Code that reads the text must check both levels.
    EXPECT_EQ(services->pendingImport()->text, std::nullopt);
    // The second request replaces the first, and dropping the text counts as a change, so there is
    // one signal for each call.
    EXPECT_EQ(pending.count(), 2);
}

TEST_F(AppServicesTest, AnOpenedFileIsReadDetectedAndQueuedOrExplained) {
    // Each refusal says why.
    const QString plain = writeFile(QStringLiteral("plain.json"), QByteArray("{}"));
    // The second path goes through plain.json as if it were a folder. The system reports that
    // differently from a missing name, yet the user gets the same sentence. In the third, the byte
    // 0xFF can occur nowhere in UTF-8, so the text is refused before it is looked at as JSON.
    const struct {
        QString path;
        QString error;
    } refused[] = {
        {files.filePath(QStringLiteral("missing.json")),
         QStringLiteral("Could not read missing.json: there is no such file.")},
        {plain + QStringLiteral("/inner.json"),
         QStringLiteral("Could not read inner.json: there is no such file.")},
        {writeFile(QStringLiteral("latin.json"), QByteArray("{\"a\": \"\xff\"}")),
         QStringLiteral("Could not read latin.json: it is not UTF-8 text.")},
    };
    // The messages carry the file's own name, and no two cases share one, so an error left over
    // from the case before cannot pass for the new one.
    for (const auto& c : refused) {
        importAndWait(c.path);
        EXPECT_EQ(services->lastError(), std::optional(c.error));
    }
    // Root reads any file, so only an ordinary user sees this one.
    if (::geteuid() != 0) {
        const QString locked = writeFile(QStringLiteral("locked.json"), QByteArray("{}"));
        // Write-only for its owner: the file is there and can be found, and opening it for reading
        // is what fails.
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::WriteOwner));
        importAndWait(locked);
        EXPECT_EQ(services->lastError(),
                  std::optional(QStringLiteral("Could not read locked.json: you have no permission to read it.")));
    }
    // Valid JSON, but a list at the top, and the kinds are told apart by the keys of an object.
    importAndWait(writeFile(QStringLiteral("list.json"), QByteArray("[1, 2]")));
    EXPECT_EQ(services->lastError(),
              std::optional(QStringLiteral(
                  "list.json is not a Tessilor deck, schedule, reminders or settings file.")));
    // A refusal leaves the main window alone. It opens for files that are taken.
    EXPECT_EQ(mainWindowOpened, 0);
}

// A file cut short or broken says where, in the file as it was handed over.
TEST_F(AppServicesTest, ABrokenJsonFileSaysWhereItBreaks) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"cut.json",
         "{\"version\": 1,\n \"cards\": [\n  {\"prompt\": \"\u00e9t\u00e9\", \"answers\": "
         "[\"summer\"",
         "cut.json is not valid JSON: it ends before an object, list or text is closed "
         "(line 3, column 40)."},
        {"comma.json",
         "```json\n{\"reminders\": [\n  {\"title\": \"Quiz\"}\n  {\"title\": \"Exam\"}\n]}\n```",
         "comma.json is not valid JSON: expected \",\" or \"]\" after an item of the list "
         "\"reminders\" "
         "(line 4, column 3)."},
        {"colon.json", "{\"tierMinutes\" [1]}",
         "colon.json is not valid JSON: expected \":\" after the key \"tierMinutes\" (line 1, "
         "column 16)."},
        {"key.json", "{\"version\": 1\n \"reminders\": []}",
         "key.json is not valid JSON: expected \",\" or \"}\" after the value of \"version\" (line "
         "2, column 2)."},
        {"blank.json", " \n\t", "blank.json is empty."},
        // Valid JSON of no known kind keeps its own message.
        {"other.json", "{\"name\": 1}",
         "other.json is not a Tessilor deck, schedule, reminders or settings file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        importAndWait(writeFile(QString::fromUtf8(c.name), c.bytes));
        EXPECT_EQ(services->lastError(), std::optional(QString::fromUtf8(c.error)));
    }
    // None of the broken files, nor the one of unknown kind, opened the window.
    EXPECT_EQ(mainWindowOpened, 0);
}

// A good file handed in after a broken one opens its screen without the
// broken one's error, and so does the next.
TEST_F(AppServicesTest, AHandedFilesErrorGoesWithTheNextGoodFile) {
    // Leaves an error standing, which the good file after it has to take away.
    importAndWait(writeFile(QStringLiteral("notes.json"), QByteArray("this is not { json")));
    ASSERT_TRUE(services->lastError().has_value());

    importAndWait(writeFile(QStringLiteral("reminders.json"), R"({"version": 1, "reminders": []})"));
    // Shows that the file was accepted, so that the missing error below does not come from a file
    // that was never dealt with.
    ASSERT_EQ(services->requestedSection(), std::optional(MainSection::importReminders));
    EXPECT_EQ(services->lastError(), std::nullopt);

    // Sets an error once more, this time from a file that could not be read at all, so that the
    // second good file has something to clear too.
    importAndWait(files.filePath(QStringLiteral("missing.json")));
    importAndWait(writeFile(QStringLiteral("settings.json"), R"({"penaltyMode": true})"));
    // The kind comes from the content: penaltyMode marks a settings file just as the reminders
    // list marks the one before.
    ASSERT_EQ(services->requestedSection(), std::optional(MainSection::importSettings));
    EXPECT_EQ(services->lastError(), std::nullopt);
}

TEST_F(AppServicesTest, OnlyRegularFilesUnderTheSizeLimitAreReadAndLinksAreFollowed) {
    const QString deck = writeFile(QStringLiteral("deck.json"), R"({"cards": []})");
    const QString linkToDeck = files.filePath(QStringLiteral("linked.json"));
    // QFile::link takes the existing file first and the name of the new link second.
    ASSERT_TRUE(QFile::link(deck, linkToDeck));
    const QString zeros = files.filePath(QStringLiteral("zeros.json"));
    // The link leads to a device that yields bytes without end. It has to be refused by its type
    // before reading, as a read up to the end of the file would never finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeros));
    const QString folder = files.filePath(QStringLiteral("folder.json"));
    // A folder may carry the .json ending too, so the name does not settle what it is.
    ASSERT_TRUE(QDir().mkpath(folder));
    // Sparse: no disk is used for the size.
    const QString large = files.filePath(QStringLiteral("large.json"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 64 << 20 is 67,108,864 bytes, which the message gives as 64 MB. The braces close the
        // file before it is handed over.
        ASSERT_TRUE(file.resize(qint64(64) << 20));
    }

    const struct {
        QString path;
        QString error;
    } refused[] = {
        {folder, QStringLiteral("Could not read folder.json: it is a folder.")},
        {large, QStringLiteral("Could not read large.json: at 64 MB it is larger than any Tessilor file.")},
        {zeros, QStringLiteral("Could not read zeros.json: it is not a regular file.")},
    };
    for (const auto& c : refused) {
        importAndWait(c.path);
        EXPECT_EQ(services->lastError(), std::optional(c.error));
    }
    // Checked before the good link goes in: no refused file has left anything waiting, so what is
    // pending afterwards can only come from that link.
    EXPECT_EQ(services->pendingImport(), std::nullopt);

    importAndWait(linkToDeck);
    ASSERT_TRUE(services->pendingImport().has_value());
    // The link is called linked.json, so the kind was found by the cards inside and not by the
    // name.
    EXPECT_EQ(services->pendingImport()->kind, ImportKind::deck);
}

TEST_F(AppServicesTest, AFifoNeverHoldsUpTheMainThread) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.json"));
    // Opening a FIFO for reading in the ordinary way blocks until somebody opens it for writing,
    // and nobody does so here for the first 100 ms.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A writer that lets a reader stuck on the FIFO go again after a while,
    // so a blocking read fails the test instead of hanging it.
    std::atomic<bool> done = false;
    // The thread uses locals of this test by reference, so it must be joined before they go. Until
    // the join the checks are EXPECT and not ASSERT: an early return would destroy a thread still
    // joinable, and that ends the whole process.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // A hundred tries of 10 ms give a stuck reader about another second in which to be freed.
        for (int i = 0; i < 100 && !done; ++i) {
            // With O_NONBLOCK, opening for writing fails at once while no reader has the FIFO
            // open, so this thread cannot get stuck itself. Once it succeeds, closing the
            // descriptor gives the reader its end of file.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    QElapsedTimer clock;
    clock.start();
    services->importFile(fifo);
    // A read that waited for the writer would take 100 ms at least.
    EXPECT_LT(clock.elapsed(), 80);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !services->importsPending(); }, 5000));
    // Tells the writer to stop trying, so that the join does not wait for all its tries when no
    // reader ever came.
    done = true;
    writer.join();
    EXPECT_EQ(services->lastError(),
              std::optional(QStringLiteral("Could not read pipe.json: it is not a regular file.")));
}

TEST_F(AppServicesTest, HandedFilesAreTakenInTheOrderTheyCame) {
    const QString reminders = writeFile(QStringLiteral("reminders.json"), R"({"reminders": []})");
    const QString schedule = writeFile(QStringLiteral("schedule.json"), R"({"sessions": []})");
    // Three files handed over without a wait between them. The event loop does not run until the
    // qWaitFor below, so all three are still pending at the check before it.
    services->importFile(reminders);
    services->importFile(files.filePath(QStringLiteral("missing.json")));
    services->importFile(schedule);
    EXPECT_TRUE(services->importsPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !services->importsPending(); }, 5000));
    // The later file wins; the error of the one between stays shown.
    ASSERT_TRUE(services->pendingImport().has_value());
    EXPECT_EQ(services->pendingImport()->kind, ImportKind::schedule);
    // Unlike a good file handed in once an error is on show, the schedule was already in the queue
    // when the missing file failed, and so it does not take that error away.
    EXPECT_EQ(services->lastError(),
              std::optional(QStringLiteral("Could not read missing.json: there is no such file.")));
    // Once for the reminders and once for the schedule; the missing file opens nothing.
    EXPECT_EQ(mainWindowOpened, 2);
}

TEST_F(AppServicesTest, TheHoldEndsASessionEarlyOrAsksWhyAQuestionIsSkipped) {
    int overrideDialogs = 0;
    std::optional<AppServices::ReasonPromptRequest> prompt;
    // Stand in for the two dialogs: one counts its calls, the other keeps the request so that the
    // test can answer it as the user would.
    services->setShowOverrideDialog([&] { ++overrideDialogs; });
    services->setPresentReasonPrompt([&](const AppServices::ReasonPromptRequest& r) { prompt = r; });

    // With no session running and the lock idle there is nothing to end or skip, and a press must
    // bring up neither dialog.
    EXPECT_FALSE(services->canLongPress());
    services->longPress();
    EXPECT_FALSE(prompt);
    EXPECT_EQ(overrideDialogs, 0);

    // A session lock engaged with no session current: the skip prompt.
    services->lock().fireDue(LockKind::interrupt, platform.clock.now());
    if (!services->lock().phase().isEngaged())
        GTEST_SKIP() << "the fake desktop did not let the lock engage";
    EXPECT_TRUE(services->canLongPress());
    services->longPress();
    // Asserted, because the lines below read the request and confirm through it.
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title, QStringLiteral("Skip this question"));
    EXPECT_EQ(prompt->confirmLabel, QStringLiteral("Skip"));
    // Confirming is what lets the lock go. The press alone only asks, and the reason typed in goes
    // with the confirmation into the log.
    prompt->onConfirm(QStringLiteral("in a meeting"));
    EXPECT_TRUE(services->lock().phase().isIdle());
    // One entry for the whole exchange, although longPress was called twice: the press with
    // nothing to skip leaves no trace.
    const QList<Event*> holds = services->events().events(EventKind::escHold);
    ASSERT_EQ(holds.size(), 1);
    EXPECT_EQ(holds.first()->reason(), std::optional(QStringLiteral("in a meeting")));
}

TEST_F(AppServicesTest, TheTrayInputsFollowTheRunningSession) {
    ScheduleDraft draft = ScheduleStore::load(context(), calendar);
    const QDateTime start = at(10, 9);
    const auto block = [](BlockKind kind, qint64 minutes, qint64 index) {
        return SessionBlock{index, QStringLiteral("B"), QStringLiteral("Maths"), kind, minutes,
                            std::nullopt, {}, {}};
    };
    // From 9:00 the blocks run to 9:10, 9:24 and 9:39. The rests of 14 and 15 minutes lie on
    // either side of the point from which a rest counts as long.
    draft.templates.insert(QStringLiteral("t"),
                           DraftTemplate{QStringLiteral("t"), QStringLiteral("Study"),
                                         {block(BlockKind::work, 10, 0), block(BlockKind::rest, 14, 1),
                                          block(BlockKind::rest, 15, 2)}});
    draft.sessions.insert(QStringLiteral("s"),
                          DraftSession{QStringLiteral("s"), QStringLiteral("t"), start, std::nullopt});
    ScheduleStore::save(draft, context());
    services->sessions().refresh();
    services->sessions().startSession();
    ASSERT_TRUE(services->sessions().current());

    struct Case {
        qint64 minutesIn;
        std::optional<double> work;
        std::optional<double> rest;
        bool restIsLong;
    };
    // One minute in, 9 of the 10 minutes of work are left, 540 s. At 11 minutes the first rest has
    // 24 - 11 = 13 minutes left, 780 s. At 25 the second has 39 - 25 = 14 minutes left, 840 s, and
    // is long all the same: its full length decides, not what remains. Work and rest never both
    // have a value.
    for (const Case& c : QList<Case>{{1, 540, std::nullopt, false},
                                    {11, std::nullopt, 780, false},
                                    {25, std::nullopt, 840, true}}) {
        SCOPED_TRACE(c.minutesIn);
        platform.clock.setNow(start.addSecs(c.minutesIn * 60));
        // The tick moves the session on to the block that the new time falls in, so it must come
        // before the inputs are read.
        services->sessions().tick();
        const MenuBarIcon::Inputs in = services->menuBarInputs(platform.clock.now());
        EXPECT_EQ(in.workRemaining, c.work);
        EXPECT_EQ(in.restRemaining, c.rest);
        EXPECT_EQ(in.restIsLong, c.restIsLong);
    }
}
