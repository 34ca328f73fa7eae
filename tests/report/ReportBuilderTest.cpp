#include "report/ReportBuilder.h"

#include "ReportStore.h"
#include "ReportTestSupport.h"
#include "model/AppSettings.h"
#include "model/MissRatioCache.h"
#include "model/OccurrenceRecord.h"
#include "schedule/ScheduleStore.h"
#include "schedule/SessionOccurrence.h"
#include "store/StoreContainer.h"
#include "values/MissRatio.h"

using namespace reporttest;

namespace {

const QDateTime from = utc(2025, 3, 23, 23);
const QDateTime to = from.addDays(9);

class ReportBuilderTest : public ReportStore {
protected:
    // The same gathering read from memory (unsaved) and from the store file.
    template <typename Check> void inBothPaths(Check check) {
        {
            SCOPED_TRACE("pending changes");
            check(ReportBuilder::gather(*context, from, to));
        }
        context->save();
        auto reopened = store.open();
        SCOPED_TRACE("stored rows");
        check(ReportBuilder::gather(*reopened, from, to));
    }
};

QList<QPair<EventKind, QDateTime>> kindsAndTimes(const ReportInput& input) {
    QList<QPair<EventKind, QDateTime>> result;
    for (const ReportInput::Event& event : input.events)
        result.append({event.kind, event.at});
    return result;
}

TEST_F(ReportBuilderTest, TakesTheWindowsEventsAndNotRunningEventsLoggedAnywhere) {
    const QDateTime inside = from.addDays(3);
    const auto gap = EventPayload::appNotRunning(inside.addSecs(-600), inside);
    addEvent(EventKind::appNotRunning, to.addDays(30), gap); // a month after
    addEvent(EventKind::escHold, from, {}, QStringLiteral("busy"));
    addEvent(EventKind::escHold, to);
    addEvent(EventKind::escHold, from.addSecs(-1));
    addEvent(EventKind::appNotRunning, to, gap);
    addEvent(EventKind::appNotRunning, inside, gap);
    addEvent(EventKind::appNotRunning, from.addDays(-40), gap);
    addRawEvent(QStringLiteral("futureKind"), inside, EventPayload().encoded());
    addRawEvent(QStringLiteral("sabbathGrace"), inside.addSecs(1), "{\"minutes\":");
    addEvent(EventKind::sabbathGrace, inside.addSecs(2), EventPayload::minutes(15));
    // Logged last but timed early: the window's events keep the store's order.
    addEvent(EventKind::pause, from.addSecs(60));

    inBothPaths([&](const ReportInput& input) {
        const QList<QPair<EventKind, QDateTime>> expected{
            {EventKind::escHold, from},
            {EventKind::appNotRunning, inside},
            {EventKind::sabbathGrace, inside.addSecs(1)},
            {EventKind::sabbathGrace, inside.addSecs(2)},
            {EventKind::pause, from.addSecs(60)},
            // Outside the window, after every event of it.
            {EventKind::appNotRunning, to.addDays(30)},
            {EventKind::appNotRunning, from.addDays(-40)},
            {EventKind::appNotRunning, to},
        };
        auto sorted = [](QList<QPair<EventKind, QDateTime>> list) {
            std::stable_sort(list.begin() + 5, list.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
            return list;
        };
        EXPECT_EQ(sorted(kindsAndTimes(input)), sorted(expected));
        ASSERT_EQ(input.events.size(), 8);
        EXPECT_EQ(input.events[0].reason, QStringLiteral("busy"));
        EXPECT_EQ(input.events[1].payload, gap);
        EXPECT_EQ(input.events[2].payload, EventPayload()); // undecodable: none
        EXPECT_EQ(input.events[3].payload, EventPayload::minutes(15));
        EXPECT_EQ(input.events[3].reason, std::nullopt);
        // The record begins with the earliest event, wherever it lies.
        EXPECT_EQ(input.recordedSince, from.addDays(-40));
    });
}

TEST_F(ReportBuilderTest, ReadsBlockRecordsAsReportInput) {
    const QDateTime at = from.addDays(2);
    struct Case {
        const char* name;
        BlockRecord* record;
        std::optional<ReportInput::Block> block;
    };
    const Case cases[] = {
        {"no recordedAt", addBlock(std::nullopt), std::nullopt},
        {"at the window's end", addBlock(to), std::nullopt},
        {"before the window", addBlock(from.addSecs(-1)), std::nullopt},
        {"at the window's start", addBlock(from),
         ReportInput::Block{"s@1", "Maths", 30, 30, BlockOutcome::completed, from, true}},
        {"rest kind", addBlock(at, QStringLiteral("rest")),
         ReportInput::Block{"s@1", "Maths", 30, 30, BlockOutcome::completed, at, false}},
        {"kind compared exactly", addBlock(at, QStringLiteral("Rest")),
         ReportInput::Block{"s@1", "Maths", 30, 30, BlockOutcome::completed, at, true}},
        {"no kind, rest activity", addBlock(at, std::nullopt, QStringLiteral("Rest")),
         ReportInput::Block{"s@1", "Rest", 30, 30, BlockOutcome::completed, at, false}},
        {"no kind, no activity", addBlock(at, std::nullopt, QString()),
         ReportInput::Block{"s@1", "", 30, 30, BlockOutcome::completed, at, false}},
        {"no kind, reading", addBlock(at, std::nullopt, QStringLiteral("Reading")),
         ReportInput::Block{"s@1", "Reading", 30, 30, BlockOutcome::completed, at, true}},
        {"unknown outcome",
         addBlock(at, QStringLiteral("work"), QStringLiteral("Maths"), QStringLiteral("abandoned")),
         ReportInput::Block{"s@1", "Maths", 30, 30, BlockOutcome::completed, at, true}},
        {"expired, no occurrence",
         addBlock(at, QStringLiteral("work"), QStringLiteral("Maths"), QStringLiteral("expired"),
                  std::nullopt, 40, 0),
         ReportInput::Block{"", "Maths", 40, 0, BlockOutcome::expired, at, true}},
    };
    QList<ReportInput::Block> kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportBuilder::blockInput(*c.record, from, to), c.block);
        if (c.block)
            kept.append(*c.block);
    }
    inBothPaths([&](const ReportInput& input) { EXPECT_EQ(input.blocks, kept); });
}

TEST_F(ReportBuilderTest, ReadsReviewsWithTheirMaterial) {
    const QDateTime at = from.addDays(1);
    Deck* deck = addDeck(QStringLiteral("greek"), 3);
    Card* unit2 = addCard(deck, QStringLiteral("a"), 2);
    Card* unit3 = addCard(deck, QStringLiteral("b"), 3);
    Card* orphan = addCard(nullptr, QStringLiteral("c"), 1, QStringLiteral("deleted-deck"));
    struct Case {
        const char* name;
        ReviewLog* log;
        ReportInput::Review review;
    };
    const Case cases[] = {
        {"stored flag wins over the unit", addLog(unit3, at, "correct", true), {at, true, true}},
        {"stored flag, below the unit", addLog(unit2, at, "missed", false), {at, false, false}},
        {"no flag, no card", addLog(nullptr, at, "correct"), {at, true, false}},
        {"no flag, below the current unit", addLog(unit2, at, "correct"), {at, true, true}},
        {"no flag, in the current unit", addLog(unit3, at, "Correct"), {at, false, false}},
        {"no flag, deck gone", addLog(orphan, at, "skipped"), {at, false, true}},
    };
    addLog(unit2, to, "correct"); // outside
    ReportBuilder::CurrentUnits units{{QStringLiteral("greek"), 3}};
    QList<ReportInput::Review> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportBuilder::reviewInput(*c.log, units), c.review);
        expected.append(c.review);
    }
    inBothPaths([&](const ReportInput& input) { EXPECT_EQ(input.reviews, expected); });

    // At unit 2 the same card's unflagged review is in progress.
    EXPECT_EQ(ReportBuilder::reviewInput(*cases[3].log, {{QStringLiteral("greek"), 2}}).legacy,
              false);
}

TEST_F(ReportBuilderTest, PicksTheFiveMostMissedCardsOfEveryDeck) {
    Deck* latin = addDeck(QStringLiteral("latin"));
    Deck* greek = addDeck(QStringLiteral("greek"), 1, false, QStringLiteral("SBL Greek"));
    QList<Card*> cards;
    for (int i = 1; i <= 4; ++i)
        cards.append(addCard(latin, QString::number(i)));
    addCard(latin, QStringLiteral("never")); // never answered
    Card* alwaysRight = addCard(greek, QStringLiteral("right"));
    for (int i = 5; i <= 7; ++i)
        cards.append(addCard(greek, QString::number(i)));
    addLog(alwaysRight, from, "correct");
    addLog(alwaysRight, from.addSecs(60), "correct");
    context->save();
    // Ratios as a draw would have remembered them, in candidate order.
    const double ratios[] = {0.5, 0.9, 0.5, 0.1, 0.7, 0.3, 0.2};
    for (int i = 0; i < 7; ++i)
        MissRatioCache::remember(*context, cards[i]->persistentId(), ratios[i]);

    const QList<ReportInput::MissedCard> expected{
        {"Prompt 2", "Deck latin", std::nullopt, 0.9},
        {"Prompt 5", "Deck greek", "SBL Greek", 0.7},
        {"Prompt 1", "Deck latin", std::nullopt, 0.5},
        {"Prompt 3", "Deck latin", std::nullopt, 0.5},
        {"Prompt 6", "Deck greek", "SBL Greek", 0.3},
    };
    EXPECT_EQ(ReportBuilder::gather(*context, from, to).mostMissed, expected);
}

TEST_F(ReportBuilderTest, MissRatiosComeFromTheWholeAnswerHistory) {
    Deck* deck = addDeck(QStringLiteral("latin"));
    Card* card = addCard(deck, QStringLiteral("amo"));
    // Stored out of time order, and long before the window.
    const QDateTime t = utc(2024, 1, 1);
    addLog(card, t.addSecs(120), "correct");
    addLog(card, t, "missed");
    addLog(card, t.addSecs(60), "correct");
    addLog(card, t.addSecs(180), "timeout");
    context->save();
    const double expected = MissRatio::ratio({true, false, false, true}, MissRatio::halfLife);

    auto cold = store.open();
    const QList<ReportInput::MissedCard> missed = ReportBuilder::gather(*cold, from, to).mostMissed;
    ASSERT_EQ(missed.size(), 1);
    EXPECT_DOUBLE_EQ(missed[0].ratio, expected);
    EXPECT_DOUBLE_EQ(card->missRatio(), expected);

    // A new answer counts at once.
    Card* same = cold->fetchFirst<Card>();
    auto* log = new ReviewLog(same->key(), t.addSecs(240), ReviewResult::correct, 900,
                              ReviewContext::interrupt);
    log->setCard(same);
    EXPECT_DOUBLE_EQ(ReportBuilder::gather(*cold, from, to).mostMissed[0].ratio,
                     MissRatio::ratio({true, false, false, true, false}, MissRatio::halfLife));
}

TEST_F(ReportBuilderTest, MissRatiosReadStraightFromTheStoreMatchTheMergedRead) {
    Deck* latin = addDeck(QStringLiteral("latin"));
    Deck* off = addDeck(QStringLiteral("greek"), 1, false);
    Deck* gone = addDeck(QStringLiteral("hebrew"));
    const QDateTime t = utc(2024, 1, 1);
    // Answers at one time count in stored order; the index sorts them by result.
    Card* tied = addCard(latin, QStringLiteral("tied"));
    addLog(tied, t, "missed");
    addLog(tied, t, "correct");
    addLog(tied, t, "timeout");
    addLog(tied, t.addSecs(-60), "correct");
    addLog(tied, t, "correct");
    Card* shuffled = addCard(latin, QStringLiteral("shuffled"));
    for (int i = 0; i < 40; ++i)
        addLog(shuffled, t.addSecs((i * 17) % 40 * 60), i % 3 == 0 ? "missed" : "correct");
    Card* switchedOff = addCard(off, QStringLiteral("off"));
    addLog(switchedOff, t, "missed");
    addLog(switchedOff, t.addSecs(60), "correct");
    Card* deleted = addCard(latin, QStringLiteral("deleted"));
    addLog(deleted, t, "missed");
    Card* ofGoneDeck = addCard(gone, QStringLiteral("gone"));
    addLog(ofGoneDeck, t, "missed");
    addLog(nullptr, t, "missed");
    Card* deckless = addCard(nullptr, QStringLiteral("deckless"), 1, QStringLiteral("latin"));
    addLog(deckless, t, "missed");
    context->save();
    context->remove(deleted);
    context->remove(gone);
    context->save();

    auto stored = store.open();
    const QList<ReportInput::MissedCard> fromStore = ReportBuilder::gather(*stored, from, to).mostMissed;
    // Any pending change sends the read through the context's merge.
    auto merged = store.open();
    merged->insert(new Deck(QStringLiteral("new"), QStringLiteral("New"), QStringLiteral("course"),
                            QStringLiteral("Week"), std::nullopt, 1, 1.0, true, AnswerMode::typed, t));
    const QList<ReportInput::MissedCard> fromMerge = ReportBuilder::gather(*merged, from, to).mostMissed;
    EXPECT_EQ(fromStore, fromMerge);

    const auto ratioOf = [&](const QString& prompt) {
        for (const ReportInput::MissedCard& card : fromStore) {
            if (card.prompt == prompt)
                return card.ratio;
        }
        return -1.0;
    };
    EXPECT_EQ(ratioOf(QStringLiteral("Prompt tied")),
              MissRatio::ratio({false, true, false, true, false}, MissRatio::halfLife));
    for (Card* card : stored->fetch<Card>()) {
        if (card->deck() != nullptr) {
            EXPECT_EQ(ratioOf(card->prompt()), MissRatio::ratio(card->recentMisses(), MissRatio::halfLife))
                << card->cardID().toStdString();
        }
    }
    EXPECT_EQ(fromStore.size(), 3);

    // Every card, the deckless one included, read with nothing pending.
    auto clean = store.open();
    QList<qint64> ids;
    for (const QList<QVariant>& row : clean->fetchValues(Card::schema(), {}, {QStringLiteral("pk")}))
        ids.append(row[0].toLongLong());
    ASSERT_FALSE(clean->hasChanges());
    const QHash<qint64, double> direct = MissRatioCache::ratios(*clean, ids);
    MissRatioCache::forgetAll(*merged);
    EXPECT_EQ(direct, MissRatioCache::ratios(*merged, ids));
    EXPECT_EQ(direct.size(), 4); // deletes cascade to cards and their answers

    // Off the main thread, over a connection of its own: the same numbers,
    // bit for bit, a card without answers (or unknown) at 0; a stopped read gives none.
    std::atomic_bool stop = false;
    const QList<qint64> withUnknown = ids + QList<qint64>{999'999};
    const auto aside = MissRatioCache::readStored(store.path(), withUnknown, stop);
    ASSERT_TRUE(aside);
    QHash<qint64, double> expected = direct;
    expected.insert(999'999, 0.0);
    EXPECT_EQ(expected, *aside);
    stop = true;
    EXPECT_FALSE(MissRatioCache::readStored(store.path(), ids, stop));
    stop = false;
    EXPECT_THROW(MissRatioCache::readStored(store.dir.filePath("missing.store"), ids, stop), StoreError);
}

TEST_F(ReportBuilderTest, NamesSessionsByOverrideThenTemplateThenSessionID) {
    const QDateTime start = utc(2025, 3, 24, 8);
    const QString renamed = SessionOccurrence::id(QStringLiteral("s1"), start);
    const QString plain = SessionOccurrence::id(QStringLiteral("s1"), start.addDays(1));
    const QString unnamedOverride = SessionOccurrence::id(QStringLiteral("s1"), start.addDays(2));
    const QString deleted = SessionOccurrence::id(QStringLiteral("gone"), start);
    const QString deletedRenamed = SessionOccurrence::id(QStringLiteral("gone"), start.addDays(1));
    ScheduleDraft draft(berlin);
    draft.templates.insert("t1", {"t1", "Maths", {}});
    draft.sessions.insert("s1", {"s1", "t1", start, std::nullopt});
    draft.overrides.insert(renamed,
                           {renamed, "s1", start, std::nullopt, "Exam prep", std::nullopt, false});
    draft.overrides.insert(unnamedOverride, {unnamedOverride, "s1", start.addDays(2), std::nullopt,
                                             std::nullopt, std::nullopt, false});
    draft.overrides.insert(deletedRenamed, {deletedRenamed, "gone", start.addDays(1), std::nullopt,
                                            "Old name", std::nullopt, false});
    ScheduleStore::save(draft, *context);
    for (const QString& key : {renamed, plain, unnamedOverride, deleted, deletedRenamed})
        context->insert(new OccurrenceRecord(key, key.section('@', 0, 0), start, std::nullopt));

    const QHash<QString, QString> expected{{renamed, "Exam prep"},
                                           {plain, "Maths"},
                                           {unnamedOverride, "Maths"},
                                           {deleted, "gone"},
                                           {deletedRenamed, "Old name"}};
    inBothPaths([&](const ReportInput& input) { EXPECT_EQ(input.sessionNames, expected); });
}

TEST_F(ReportBuilderTest, TakesTheSettingsOffTimeBlocksMakingTheSettingsWhenMissing) {
    const ReportInput first = ReportBuilder::gather(*context, from, to);
    EXPECT_EQ(first.offTimeBlocks, SettingsFile::defaults().offTimeBlocks);
    EXPECT_NE(store.open()->fetchFirst<AppSettings>(), nullptr); // made and saved

    const QList<SettingsFile::OffTimeBlock> blocks{{{Weekday::friday}, "22:00", "06:00"},
                                                   {{Weekday::monday}, "12:00", "13:00"}};
    TessilorStore::settings(*context)->setOffTimeBlocks(blocks);
    EXPECT_EQ(ReportBuilder::gather(*context, from, to).offTimeBlocks, blocks);
}

TEST_F(ReportBuilderTest, AFailedFetchEndsTheGathering) {
    addEvent(EventKind::escHold, from.addDays(1));
    context->save();
    context->failNextFetch(StoreError::store(StoreError::injectedFailure, QStringLiteral("gone")));
    try {
        ReportBuilder::build(*context, local(2025, 3, 24), berlin, utc(2026, 1, 1));
        ADD_FAILURE() << "no error";
    } catch (const StoreError& error) {
        EXPECT_TRUE(error.is(StoreError::injectedFailure));
    }
    EXPECT_EQ(ReportBuilder::build(*context, local(2025, 3, 24), berlin, utc(2026, 1, 1)).skips, 1);
}

// A whole week from the store in the weeks the clocks change: the padded
// window brings in the days around the week, and the computation keeps only
// the week, 167 or 169 hours long.
TEST_F(ReportBuilderTest, BuildsAWeekAcrossAClockChange) {
    struct Case {
        QDateTime start;
        QDateTime end;
    };
    const Case cases[] = {{local(2025, 3, 24), local(2025, 3, 31)},
                          {local(2025, 10, 20), local(2025, 10, 27)}};
    Deck* deck = addDeck(QStringLiteral("latin"));
    Card* card = addCard(deck, QStringLiteral("amo"));
    for (const Case& c : cases) {
        for (const QDateTime& at : {c.start.addDays(-1), c.start.addSecs(-1), c.start,
                                    c.end.addSecs(-60), c.end, c.end.addSecs(86'399)}) {
            addEvent(EventKind::pause, at);
            addEvent(EventKind::override, at, EventPayload::session("s@1"));
            addBlock(at, QStringLiteral("work"), QStringLiteral("Latin"),
                     QStringLiteral("overridden"), QStringLiteral("s@1"), 30, 10);
            addLog(card, at, "correct", false);
        }
        // Quit late on Sunday, back (and logged) on Monday morning.
        addEvent(EventKind::appNotRunning, c.end.addSecs(8 * 3600),
                 EventPayload::appNotRunning(c.end.addSecs(-2 * 3600), c.end.addSecs(8 * 3600)));
    }
    context->save();
    auto reopened = store.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        const WeeklyReport report =
            ReportBuilder::build(*reopened, c.start, berlin, utc(2026, 1, 1));
        EXPECT_EQ(report.weekEnd, c.end);
        EXPECT_EQ(report.pauses, 2);
        EXPECT_EQ(report.overrides, 2);
        EXPECT_EQ(report.inProgressRight, 2);
        EXPECT_EQ(report.missedByActivity,
                  (QList<WeeklyReport::ActivityMinutes>{{"Latin", 40, 0}}));
        ASSERT_EQ(report.log.size(), 4);
        EXPECT_EQ(report.log[1].detail, "no reason recorded 40 min logged as overridden");
        EXPECT_EQ(report.notRunning, (QList<WeeklyReport::Gap>{{c.end.addSecs(-2 * 3600), c.end}}));
    }
}

} // namespace
