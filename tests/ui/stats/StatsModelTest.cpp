/*
 * Checks the weekly statistics screen's model: the shown and the compared week, exports, resets,
 * and reads done on a thread. SetUp stores one event in each of two weeks and loads, after which a
 * test moves an offset, saves or exports and looks at the report. The two derived fixtures set the
 * thresholds for reading aside to 0 or to the greatest number, which forces a threaded read or one
 * in place whatever the history's length. A threaded result arrives through the event loop, so
 * those tests wait for it, and compare it with a model that read everything at once.
 */
#include "ui/stats/StatsModel.h"

#include "../../services/ServicesFixture.h"
#include "UserLocale.h"
#include "core/JSONCoding.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Event.h"
#include "model/MissRatioCache.h"
#include "model/ReviewLog.h"
#include "report/StatsView.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <unistd.h>

namespace {

class StatsModelTest : public ::testing::Test {
protected:
    ServicesFixture fixture;
    AppServices& services = *fixture.services;
    // Built before SetUp stores its events, which is why SetUp ends with a load. Declared after
    // the fixture, so it is destroyed before the services it refers to.
    StatsModel model{services};
    QTemporaryDir folder;

    void SetUp() override {
        // Monday 10 March 2025, 9:00: a skip this week, an override last week.
        services.events().append(EventKind::escHold, QStringLiteral("tired"), {}, fixture.at(8, 0));
        // Three days before Monday 10 March is Friday 7 March, in the week that began on 3 March.
        services.events().append(EventKind::override, std::nullopt, {},
                                 fixture.at(8, 0).addDays(-3));
        services.context().save();
        model.load();
    }

    QByteArray read(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as empty, so compare with known content and do not
        // take an empty result for an empty file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList filesIn(const QString& path) {
        // Hidden files are listed too, so a temporary file left behind by a failed export would
        // show. Folders are not listed.
        return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(StatsModelTest, ANewScreenShowsThisWeekAgainstTheWeekBefore) {
    EXPECT_EQ(model.weekLabel(), "Week of Mar 10");
    const QStringList options = model.weekOptions();
    ASSERT_EQ(options.size(), 26);
    EXPECT_EQ(options[0], "Week of Mar 10 (this week)");
    EXPECT_EQ(options[1], "Week of Mar 3");
    // An option's index is its offset in weeks: 25 weeks, or 175 days, before 10 March 2025 is 16
    // September 2024.
    EXPECT_EQ(options[25], "Week of Sep 16");
    ASSERT_TRUE(model.report() && model.compared());
    EXPECT_EQ(model.report()->skips, 1);
    EXPECT_EQ(model.compared()->overrides, 1);
    EXPECT_EQ(model.exportFileName("json"), "tessilor-report-mar-10.json");

    // The tiles compare with the week before; either week can move.
    const QVariantMap overrides = model.panels().value("tiles").toList()[5].toMap();
    EXPECT_EQ(overrides.value("change").toString(), "+0");
    // Offset 0 compares with the current week, whose one event is the skip. The two offsets move
    // apart from each other: the next call changes the shown week and leaves this one.
    model.setCompareOffset(0);
    EXPECT_EQ(model.compared()->skips, 1);
    model.setWeekOffset(1);
    EXPECT_EQ(model.report()->overrides, 1);
    EXPECT_EQ(model.exportFileName("md"), "tessilor-report-mar-3.md");
}

TEST_F(StatsModelTest, AShownScreenFollowsWhatIsSavedElsewhere) {
    QSignalSpy loads(&model, &StatsModel::loaded);
    services.events().append(EventKind::escHold, QStringLiteral("busy"), {}, fixture.at(8, 30));
    services.events().append(EventKind::pause, QStringLiteral("tea"), {}, fixture.at(8, 40));
    services.context().save();
    services.events().append(EventKind::override, QStringLiteral("late"), {}, fixture.at(8, 50));
    services.context().save();
    // A save does not load at once but leaves the load to the clock's pending work. Running that
    // here, after both saves, is what lets them share one load.
    fixture.platform.clock.runPending();
    EXPECT_EQ(loads.count(), 1); // two saves in one turn load once
    EXPECT_EQ(model.report()->skips, 2);
    EXPECT_EQ(model.report()->pauses, 1);
    EXPECT_EQ(model.report()->overrides, 1);

    // The heartbeat's saves change nothing it counts.
    TessilorStore::appState(services.context())->setLastHeartbeatAt(fixture.at(8, 55));
    services.context().save();
    fixture.platform.clock.runPending();
    EXPECT_EQ(loads.count(), 1);
}

TEST_F(StatsModelTest, ASundaySnapshotShowsTheWeekThatBeganOnMonday) {
    // 16 March 2025 is a Sunday. With weeks that begin on Sunday the label would read Mar 16
    // instead of Mar 10.
    model.setSnapshotNow(fixture.calendar.instant(QDate(2025, 3, 16), QTime(12, 0)));
    EXPECT_EQ(model.weekLabel(), "Week of Mar 10");
}

TEST_F(StatsModelTest, ExportsHoldTheEnginesOwnText) {
    const QString json = folder.filePath("week.json");
    const QString markdown = folder.filePath("week.md");
    model.exportReportTo(json);
    EXPECT_EQ(model.message(), "Exported week.json.");
    model.exportMarkdownTo(markdown);
    EXPECT_EQ(model.message(), "Exported week.md.");

    // Encoded from the model's own report and comparison, so the file must match byte for byte,
    // key order and spacing included.
    const QByteArray expected =
        JSONCoding::encoder().encode(StatsView::Export{*model.report(), model.compared()}.toJson());
    EXPECT_EQ(read(json), expected);
    EXPECT_TRUE(read(json).contains("\"comparedWith\""));
    EXPECT_EQ(QString::fromUtf8(read(markdown)),
              WeeklyReport::markdown(*model.report(), model.compared(), fixture.calendar));
}

TEST_F(StatsModelTest, AnExportThatCannotBeWrittenShowsWhyAndLeavesNoFile) {
    // A folder that is gone, and a read-only folder holding an older export.
    const QString gone = folder.filePath("gone/week.json");
    model.exportReportTo(gone);
    EXPECT_TRUE(model.message().startsWith("Could not write week.json: ")) << model.message().toStdString();
    EXPECT_FALSE(QFile::exists(gone));

    // A name taken by a folder: nothing is written beside it either.
    const QString taken = folder.filePath("taken.json");
    ASSERT_TRUE(QDir().mkpath(taken));
    model.exportReportTo(taken);
    EXPECT_TRUE(model.message().startsWith("Could not write taken.json: ")) << model.message().toStdString();
    EXPECT_TRUE(QFileInfo(taken).isDir());
    // The folder "taken.json" does not count as a file here, so an empty list means that neither
    // failed export left anything behind.
    EXPECT_TRUE(filesIn(folder.path()).isEmpty()) << filesIn(folder.path()).join(' ').toStdString();

    if (::geteuid() == 0)
        return; // permissions do not hold for root
    const QString locked = folder.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString older = locked + "/week.md";
    {
        // The inner block closes the file, which writes its bytes out, before the folder is locked
        // and the export runs.
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("older");
    }
    // Without write permission on the folder no file can be created or renamed in it, though its
    // files can still be read and listed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    model.exportMarkdownTo(older);
    // Given back before the checks, so the temporary folder can be removed even when one of them
    // fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(model.message().startsWith("Could not write week.md: ")) << model.message().toStdString();
    EXPECT_EQ(read(older), "older");
    EXPECT_EQ(filesIn(locked), QStringList({"week.md"}));
}

TEST_F(StatsModelTest, ChoosersNameTheFileAndACancelDoesNothing) {
    QStringList asked;
    // Empty stands for a cancelled dialog. The chooser holds it by reference, so setting it later
    // changes the answer without calling setChoosers again.
    std::optional<QString> answer;
    model.setChoosers(
        [&](const QString& title, const QString& name, const QString&) {
            asked << title << name;
            return answer;
        },
        [](const QString&) { return std::nullopt; });
    model.exportReport();
    EXPECT_EQ(asked, QStringList({"Export weekly report", "tessilor-report-mar-10.json"}));
    EXPECT_EQ(model.message(), "");

    answer = folder.filePath("typed-another-name.json");
    model.exportReport();
    EXPECT_EQ(model.message(), "Exported typed-another-name.json.");
}

TEST_F(StatsModelTest, WithoutAReportCopyAndExportDoNothing) {
    // Fails a single fetch. Moving the week loads at once, and the shown week's gathering is what
    // meets the failure; the comparison's fetches come after it and succeed.
    services.context().failNextFetch(StoreError::store(StoreError::injectedFailure, "gone"));
    model.setWeekOffset(2);
    ASSERT_FALSE(model.hasReport());
    // The comparison week gathers on its own: a failure of the shown week's is not its own.
    EXPECT_TRUE(model.compared().has_value());
    int asked = 0;
    model.setChoosers([&](const QString&, const QString&, const QString&) {
        ++asked;
        return std::optional<QString>(folder.filePath("x.json"));
    }, [](const QString&) { return std::nullopt; });
    model.copyMarkdown();
    model.exportReport();
    model.exportMarkdown();
    // The chooser must not even open: with no report there is nothing to write, and no message
    // claims otherwise.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(model.message(), "");
}

TEST_F(StatsModelTest, TheDialogNamesTheFirstRung) {
    EXPECT_EQ(model.firstRungMinutes(), 10);
    // Not saved, yet seen by the next call: the minutes are read from the settings when asked for,
    // not kept from the last load.
    TessilorStore::settings(services.context())->setTierMinutes({20, 30});
    EXPECT_EQ(model.firstRungMinutes(), 20);
}

TEST_F(StatsModelTest, AResetEmptiesTheWeekAndNamesItsDate) {
    TessilorStore::appState(services.context())->setTierIndex(3);
    services.context().save();
    // The tier was written straight to the record, so the services must read it again. Starting
    // from 3 gives the 0 after the reset its meaning.
    services.reloadState();
    model.setConfirmReset(true);
    model.resetStats();

    EXPECT_FALSE(model.confirmReset());
    EXPECT_EQ(model.message(), "Stats reset.");
    EXPECT_EQ(services.tier(), 0);
    EXPECT_EQ(model.report()->skips, 0);
    EXPECT_EQ(model.compared()->overrides, 0);
    EXPECT_EQ(model.resetAt(), fixture.platform.clock.now());
    EXPECT_EQ(model.resetAtText(), inUserLocale("Stats reset on Mar 10, 2025", "Stats reset on 10. März 2025"));
    EXPECT_EQ(services.lastError(), std::nullopt);
}

TEST_F(StatsModelTest, AFailedResetShowsItsErrorKeepsTheDialogAndStoresNothingLater) {
    // An error already standing, so the check below shows that the reset's own error replaced it.
    services.setLastError(QStringLiteral("older error"));
    model.setConfirmReset(true);
    // Fails one save. The reset must then take back what it changed in the context, or the next
    // save by other code would carry it out unasked.
    services.context().failNextSave(StoreError::store(StoreError::injectedFailure, "The disk is full."));
    model.resetStats();

    EXPECT_EQ(services.lastError(), "The disk is full.");
    EXPECT_TRUE(model.confirmReset());
    EXPECT_EQ(model.message(), "");
    EXPECT_FALSE(services.context().hasChanges());
    EXPECT_EQ(model.report()->skips, 1);

    // A later save by anyone writes nothing of the reset.
    services.events().append(EventKind::appLaunched, std::nullopt, {}, fixture.at(9, 0));
    services.context().save();
    // The two events from SetUp and the launch just added: none was deleted, and the reset added
    // none of its own.
    EXPECT_EQ(services.context().count(Event::schema()), 3);
    model.load();
    EXPECT_EQ(model.report()->skips, 1);
    EXPECT_FALSE(model.resetAt());
}

// A long answer history: the most-missed cards are weighed on a thread of
// their own while the rest shows.
class StatsModelAsideTest : public StatsModelTest {
protected:
    QList<Card*> cards;

    void SetUp() override {
        StatsModelTest::SetUp();
        ModelContext& context = services.context();
        auto* deck = new Deck(QStringLiteral("latin"), QStringLiteral("Latin"), QStringLiteral("course"),
                              QStringLiteral("Week"), std::nullopt, 1, 1.0, true, AnswerMode::typed,
                              fixture.at(8, 0));
        // Only the deck is inserted by hand; cards and answers are tied to it through setDeck and
        // setCard.
        context.insert(deck);
        for (int i = 0; i < 7; ++i) {
            auto* card = new Card(deck->id(), QString::number(i), 1, QStringLiteral("Prompt %1").arg(i),
                                  {QStringLiteral("answer")}, std::nullopt, std::nullopt, {});
            card->setDeck(deck);
            cards.append(card);
            // Twenty answers a card, a minute apart, with no time used twice. Card 4 is missed
            // every time, since k * 5 divides by 5 for each k; the others are missed at k = 0, 5,
            // 10 and 15, or 4 of 20. That gives one clear leader and six cards that start level.
            for (int k = 0; k < 20; ++k)
                answer(card, fixture.at(8, 0).addSecs(-60 * (k + 20 * i)), (k * (i + 1)) % 5 == 0);
        }
        context.save();
        // Drops the ratios kept so far, so the first load of a test has to weigh the cards itself.
        MissRatioCache::forgetAll(context);
    }
    void answer(Card* card, const QDateTime& at, bool missed) {
        auto* log = new ReviewLog(card->key(), at, missed ? ReviewResult::missed : ReviewResult::correct,
                                  1000, ReviewContext::interrupt);
        log->setCard(card);
    }
    // What a load that reads everything at once shows.
    std::unique_ptr<StatsModel> allAtOnce() {
        // Ratios kept by an earlier load would be reused, and the comparison would then test a
        // result against itself.
        MissRatioCache::forgetAll(services.context());
        auto made = std::make_unique<StatsModel>(services);
        // No history reaches this length, so the cards are read in place and load() returns with
        // them.
        made->setReadAsideFrom(std::numeric_limits<qint64>::max());
        made->load();
        EXPECT_FALSE(made->mostMissedLoading());
        return made;
    }
    std::unique_ptr<StatsModel> aside() {
        auto made = std::make_unique<StatsModel>(services);
        // Zero makes any history long enough for the thread. It has to be set before load(), which
        // is left to the caller so a signal spy can be attached first.
        made->setReadAsideFrom(0);
        return made;
    }
};

TEST_F(StatsModelAsideTest, TheRestShowsFirstAndTheCardsFollowWithTheSameNumbers) {
    const auto reading = aside();
    QSignalSpy loaded(reading.get(), &StatsModel::loaded);
    reading->load();
    ASSERT_TRUE(reading->mostMissedLoading());
    ASSERT_TRUE(reading->report());
    EXPECT_TRUE(reading->report()->mostMissed.isEmpty());
    EXPECT_EQ(reading->report()->skips, 1);
    // The wait runs the event loop, without which the thread's result could not be delivered. It
    // needs a signal sent after load() returned.
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_FALSE(reading->mostMissedLoading());

    const auto expected = allAtOnce();
    EXPECT_EQ(expected->report()->mostMissed.size(), 5);
    EXPECT_EQ(*reading->report(), *expected->report());
    EXPECT_EQ(*reading->compared(), *expected->compared());
    EXPECT_EQ(reading->panels(), expected->panels());

    // Kept: the next screen has them at once.
    const auto next = aside();
    // The threshold is still 0, but allAtOnce() has just kept the ratios, so there is nothing left
    // to read aside.
    next->load();
    EXPECT_FALSE(next->mostMissedLoading());
    EXPECT_EQ(*next->report(), *expected->report());
}

TEST_F(StatsModelAsideTest, AnAnswerSavedDuringTheReadIsCounted) {
    const auto reading = aside();
    QSignalSpy loaded(reading.get(), &StatsModel::loaded);
    reading->load();
    ASSERT_TRUE(reading->mostMissedLoading());
    // The last card, missed over and over now: the read begun before is stale.
    for (int k = 0; k < 30; ++k)
        answer(cards.back(), fixture.at(8, 30).addSecs(k), true);
    services.context().save();
    ASSERT_TRUE(loaded.wait(5000));
    ASSERT_FALSE(reading->mostMissedLoading());

    const auto expected = allAtOnce();
    EXPECT_EQ(reading->report()->mostMissed, expected->report()->mostMissed);
    // Second to the card missed every time.
    ASSERT_EQ(reading->report()->mostMissed.size(), 5);
    EXPECT_EQ(reading->report()->mostMissed[1].prompt, "Prompt 6");
    // Prompt 6 had 4 misses in 20 and gets 30 more, so a plain share would be 34 of 50, or 0.68.
    // The bound of 0.8 expects a ratio that leans towards the latest answers.
    EXPECT_GT(reading->report()->mostMissed[1].ratio, 0.8);
}

TEST_F(StatsModelAsideTest, CopyAndExportWaitForTheCards) {
    const auto reading = aside();
    reading->load();
    ASSERT_TRUE(reading->mostMissedLoading());
    const QString json = folder.filePath("week.json");
    // No event loop runs between load() and here, so the export itself has to finish the cards
    // before it writes.
    reading->exportReportTo(json);
    EXPECT_FALSE(reading->mostMissedLoading());
    EXPECT_EQ(read(json), allAtOnce()->exportJson());
    EXPECT_TRUE(read(json).contains("Prompt"));
}

TEST_F(StatsModelAsideTest, ChangesTheGatheringLeavesPendingHaveTheCardsReadInPlace) {
    // Without a settings record the gathering makes one; when its save fails
    // it stays pending, no thread could read past it, and the cards come
    // with the rest.
    ModelContext& context = services.context();
    context.remove(TessilorStore::settings(context));
    context.save();
    MissRatioCache::forgetAll(context);
    const auto reading = aside();
    // Meant for the save that the gathering does after making the settings record. The record then
    // stays pending, which the hasChanges() check confirms before the cards are looked at.
    context.failNextSave(StoreError::store(StoreError::injectedFailure, "The disk is full."));
    reading->load();
    ASSERT_TRUE(context.hasChanges());
    EXPECT_FALSE(reading->mostMissedLoading());
    ASSERT_TRUE(reading->report());
    EXPECT_EQ(reading->report()->mostMissed.size(), 5);
}

TEST_F(StatsModelAsideTest, AScreenClosedDuringTheReadStopsIt) {
    auto reading = aside();
    reading->load();
    ASSERT_TRUE(reading->mostMissedLoading());
    reading.reset();
    // Lets anything still queued for the destroyed model be delivered now, where it would show as
    // a crash.
    QCoreApplication::processEvents();
    // Nothing was kept of the stopped read; a new screen reads afresh.
    const auto next = aside();
    QSignalSpy loaded(next.get(), &StatsModel::loaded);
    next->load();
    EXPECT_TRUE(next->mostMissedLoading());
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(next->report()->mostMissed.size(), 5);
}


// A long history: both weeks are read on a thread while the screen is drawn.
class StatsModelWeeksAsideTest : public StatsModelTest {
protected:
    std::unique_ptr<StatsModel> aside() {
        auto made = std::make_unique<StatsModel>(services);
        made->setReadWeeksAsideFrom(0);
        return made;
    }
    static void waitForWeeks(StatsModel& reading) {
        // A failed ASSERT leaves just this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !reading.weeksLoading(); }, 5000));
        // Nothing of an earlier read comes after.
        QTest::qWait(20);
    }
};

TEST_F(StatsModelWeeksAsideTest, TheWeeksFollowWithTheNumbersOfAReadInPlace) {
    const auto reading = aside();
    QSignalSpy loaded(reading.get(), &StatsModel::loaded);
    reading->load();
    ASSERT_TRUE(reading->weeksLoading());
    EXPECT_FALSE(reading->hasReport());
    // The label follows from the offset alone, so it is there before any week has been read.
    EXPECT_EQ(reading->weekLabel(), "Week of Mar 10");
    ASSERT_NO_FATAL_FAILURE(waitForWeeks(*reading));
    ASSERT_TRUE(reading->report() && reading->compared());
    EXPECT_EQ(*reading->report(), *model.report());
    EXPECT_EQ(*reading->compared(), *model.compared());
    EXPECT_EQ(reading->panels(), model.panels());
    // Once when load() returns without the weeks, and once when they arrive.
    EXPECT_EQ(loaded.count(), 2);

    // A screen closed during the read stops it.
    auto closed = aside();
    closed->load();
    closed.reset();
    QCoreApplication::processEvents();
}

TEST_F(StatsModelWeeksAsideTest, AReadOvertakenByAnotherLoadNeverShows) {
    // Loads read in place while a read runs: the read begun before is dropped.
    const std::pair<const char*, std::function<void(StatsModel&)>> inPlace[] = {
        {"changes pending",
         [&](StatsModel&) { services.events().append(EventKind::pause, std::nullopt, {}, fixture.at(8, 30)); }},
        {"a short history",
         [](StatsModel& reading) { reading.setReadWeeksAsideFrom(std::numeric_limits<qint64>::max()); }},
    };
    for (const auto& [name, readInPlace] : inPlace) {
        SCOPED_TRACE(name);
        const auto reading = aside();
        reading->load();
        // Starts a second read while the first may still run, so two results can arrive late. Both
        // have to be dropped.
        reading->setWeekOffset(1);
        ASSERT_TRUE(reading->weeksLoading());
        readInPlace(*reading);
        // This load reads in place, either because the context has an unsaved pause or because the
        // threshold is now out of reach. The compared week becomes the current one, with its skip
        // and that pause.
        reading->setCompareOffset(0);
        EXPECT_FALSE(reading->weeksLoading());
        ASSERT_NO_FATAL_FAILURE(waitForWeeks(*reading));
        ASSERT_TRUE(reading->report() && reading->compared());
        EXPECT_EQ(reading->report()->weekStart, reading->weekStart(1));
        EXPECT_EQ(reading->report()->overrides, 1);
        EXPECT_EQ(reading->compared()->skips, 1);
        EXPECT_EQ(reading->compared()->pauses, 1);
        // Stores the pause from the first round. The second round then starts with nothing
        // pending, so the threshold alone decides, and it still counts one pause.
        services.context().save();
    }

    // A reset during a read shows the emptied weeks.
    const auto reading = aside();
    reading->load();
    ASSERT_TRUE(reading->weeksLoading());
    // Counts gathered before the reset must not come back when the running read ends: the skip and
    // the saved pause both have to be gone.
    reading->resetStats();
    ASSERT_NO_FATAL_FAILURE(waitForWeeks(*reading));
    EXPECT_EQ(reading->report()->skips, 0);
    EXPECT_EQ(reading->report()->pauses, 0);
}

TEST_F(StatsModelWeeksAsideTest, CopyAndExportWaitForTheWeeks) {
    const auto reading = aside();
    reading->load();
    ASSERT_TRUE(reading->weeksLoading());
    const QString json = folder.filePath("week.json");
    reading->exportReportTo(json);
    EXPECT_FALSE(reading->weeksLoading());
    // The fixture's model read the same two weeks in place, so equal bytes show that the export
    // waited for both.
    EXPECT_EQ(read(json), model.exportJson());
}

} // namespace
