/*
 * Checks ScheduleImporter.prepare, which validates a ScheduleFile, merges it with the stored
 * schedule and returns the result as a Pending without saving it. A Pending carries the merged
 * draft, the counts, the ids of the imported sessions, the range searched and, on request, the
 * collisions. Tests that need stored data write it first with storeSessions. Because prepare
 * leaves the store alone, a test can call it repeatedly against the same starting state.
 */
#include "ImportStore.h"

#include "import/ScheduleImporter.h"
#include "schedule/ScheduleStore.h"
#include "schedule/ScheduleTestSupport.h"

namespace {

using ImportError = ScheduleImporter::ImportError;
using Outcome = ScheduleImporter::Outcome;

ScheduleFile::Block block(const QString& label, qint64 minutes) {
    return {label, QStringLiteral("Maths"), BlockKind::work, minutes, {}, {}, {}};
}

ScheduleFile::Template fileTemplate(const QString& id, QList<ScheduleFile::Block> blocks) {
    return {id, QStringLiteral("Template ") + id, std::move(blocks)};
}

ScheduleFile::Session fileSession(const QString& id, const QString& templateId,
                                  const QDateTime& start) {
    return {id, templateId, start, std::nullopt};
}

class ScheduleImporterTest : public ImportStore {
protected:
    // Declared before the importer and the two instants, since members are initialised in the
    // order of declaration and all three use this calendar.
    Calendar berlin = calendarIn("Europe/Berlin");
    ScheduleImporter importer{*context, berlin};
    const QDateTime now = wallAt(berlin, 2025, 6, 2, 8, 0);
    const QDateTime nine = wallAt(berlin, 2025, 6, 3, 9, 0);

    // Stored one-off sessions, each with a template of one block of its own id.
    void storeSessions(const QList<std::pair<QString, QDateTime>>& sessions, qint64 minutes = 60) {
        // Starts from what is already stored, so the new sessions are added to the schedule rather
        // than replacing it.
        ScheduleDraft draft = ScheduleStore::load(*context, berlin);
        for (const auto& [id, start] : sessions)
            draft.addSession(id, id, start, std::nullopt, {workBlock(minutes)});
        ScheduleStore::save(draft, *context);
    }
    // Turns the outcome into text so that accepted and rejected files fit in one table. Only
    // ImportError is caught; another exception, such as a StoreError, would fail the test.
    std::string failure(const ScheduleFile& file) {
        try {
            importer.prepare(file, now);
        } catch (const ImportError& error) {
            return error.errorDescription().toStdString();
        }
        return "no error";
    }
};

TEST_F(ScheduleImporterTest, TheFileIsCheckedInOrderWithAMessageForTheFirstFault) {
    const auto good = fileTemplate("good", {block("Work", 25)});
    struct Case {
        const char* name;
        ScheduleFile file;
        const char* message;
    };
    // The version is checked first, then each template in file order with its blocks, and the
    // sessions last. So block 2 of "a" is reported before the empty "b", and a bad block before an
    // unknown template. Block numbers in messages start at 1. Spaces and tabs alone do not make a
    // label, but a line break does.
    const Case cases[] = {
        {"version 2, whatever else",
         {2, {fileTemplate("t", {})}, {}},
         "Unsupported schedule.json version 2."},
        {"version 0", {0, {}, {}}, "Unsupported schedule.json version 0."},
        {"no blocks", {1, {good, fileTemplate("t", {})}, {}}, "Template \"t\" has no blocks."},
        {"a bad block before an empty template",
         {1, {fileTemplate("a", {block("ok", 5), block("x", 0)}), fileTemplate("b", {})}, {}},
         "Template \"a\" block 2 needs a label and minutes above zero."},
        {"a label of spaces and tabs",
         {1, {fileTemplate("t", {block(" \t ", 5)})}, {}},
         "Template \"t\" block 1 needs a label and minutes above zero."},
        {"negative minutes",
         {1, {fileTemplate("t", {block("Work", -5)})}, {}},
         "Template \"t\" block 1 needs a label and minutes above zero."},
        {"a bad block before an unknown template",
         {1, {fileTemplate("t", {block("", 5)})}, {fileSession("s", "nowhere", nine)}},
         "Template \"t\" block 1 needs a label and minutes above zero."},
        {"an unknown template",
         {1, {good}, {fileSession("s1", "good", nine), fileSession("s2", "nowhere", nine)}},
         "Session \"s2\" refers to template \"nowhere\", which is not in the file or the store."},
        {"a label of a line break passes",
         {1, {fileTemplate("t", {block("\n", 5)})}, {}},
         "no error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure(c.file), c.message) << c.name;
}

TEST_F(ScheduleImporterTest, CountsAgainstTheStoredScheduleAndMergesWithoutWriting) {
    storeSessions({{"old", nine}});
    // Template "old" is an update and "new" is new. Session "old" is an update, while "fresh"
    // occurs twice and is not stored.
    const ScheduleFile file{
        1,
        {fileTemplate("old", {block("Reading", 30)}), fileTemplate("new", {block("Work", 25)})},
        {fileSession("old", "old", nine.addDays(1)), fileSession("fresh", "old", nine.addDays(2)),
         fileSession("fresh", "new", nine.addDays(3))}};
    const ScheduleImporter::Pending pending = importer.prepare(file, now);

    // The order is new templates, updated templates, new sessions, updated sessions. Counting goes
    // by the stored schedule, not by the growing draft, so both entries of "fresh" count as new,
    // although they end up as one session and one imported id.
    EXPECT_EQ(pending.outcome, (Outcome{1, 1, 2, 1}));
    EXPECT_EQ(pending.importedIDs, (QSet<QString>{"old", "fresh"}));
    // The later of two entries with the same id wins.
    EXPECT_EQ(pending.draft.sessions.value("fresh").templateID, "new");
    EXPECT_EQ(pending.draft.templates.value("old").blocks.front().label, "Reading");
    EXPECT_FALSE(context->hasChanges());
    // The draft has moved "old" by a day, but the store file must still hold the original start.
    EXPECT_EQ(ScheduleStore::load(*reopened(), berlin).sessions.value("old").start, nine);
}

TEST_F(ScheduleImporterTest, ASessionMayUseAStoredTemplate) {
    storeSessions({{"stored", nine}});
    // The file has no templates of its own, so the reference can only be resolved from the store.
    const auto pending =
        importer.prepare({1, {}, {fileSession("s", "stored", nine.addDays(1))}}, now);
    EXPECT_EQ(pending.outcome, (Outcome{0, 0, 1, 0}));
}

TEST_F(ScheduleImporterTest, AnEmptyFileGivesTheStoredScheduleBack) {
    // With blocks of 60 minutes, a runs from 9:00 to 10:00 and b from 9:30 to 10:30.
    storeSessions({{"a", nine}, {"b", nine.addSecs(1800)}});
    const auto pending = importer.prepare(ScheduleFile{}, now);
    EXPECT_EQ(pending.draft, ScheduleStore::load(*context, berlin));
    EXPECT_EQ(pending.outcome, (Outcome{}));
    EXPECT_TRUE(pending.importedIDs.isEmpty());
    EXPECT_TRUE(pending.collisions().isEmpty()); // a and b overlap, but neither is the file's
}

TEST_F(ScheduleImporterTest, OnlyOverlapsWithASessionOfTheFileAreReported) {
    storeSessions({{"stored", nine}});
    const auto t = fileTemplate("hour", {block("Work", 60)});
    struct Case {
        const char* name;
        QDateTime fileStart;
        QStringList pair; // (earlier, later); empty: no collision
    };
    // The stored session runs from 9:00 to 10:00. A start at 9:30 or 8:30 overlaps it, and the
    // pair is ordered by start, not by origin. A start at 10:00 only touches it, because the end
    // is exclusive.
    const Case cases[] = {
        {"file session later", nine.addSecs(1800), {"stored", "file"}},
        {"file session earlier", nine.addSecs(-1800), {"file", "stored"}},
        {"touching", nine.addSecs(3600), {}},
    };
    for (const Case& c : cases) {
        const auto pending =
            importer.prepare({1, {t}, {fileSession("file", "hour", c.fileStart)}}, now);
        const auto collisions = pending.collisions();
        if (c.pair.isEmpty()) {
            EXPECT_TRUE(collisions.isEmpty()) << c.name;
            continue;
        }
        // Fatal on failure, so the lines below never index an empty list.
        ASSERT_EQ(collisions.size(), 1) << c.name;
        EXPECT_EQ(collisions[0].first.occurrence.sessionID, c.pair[0]) << c.name;
        EXPECT_EQ(collisions[0].second.occurrence.sessionID, c.pair[1]) << c.name;
    }
}

TEST_F(ScheduleImporterTest, ARepeatingSessionWithoutEndIsCheckedForMoreThanAYear) {
    ScheduleFile::Session daily = fileSession("daily", "hour", nine);
    daily.recurrence =
        ScheduleFile::Recurrence{RecurrenceFrequency::daily, std::nullopt, nine, std::nullopt};
    const auto pending =
        importer.prepare({1, {fileTemplate("hour", {block("Work", 60)})}, {daily}}, now);
    // The range opens one day before now and reaches at least 367 days ahead, which is longer than
    // even a leap year of 366 days.
    EXPECT_EQ(pending.range.lower, now.addSecs(-86'400));
    EXPECT_GE(pending.range.upper, now.addSecs(367 * 86'400));
}

TEST_F(ScheduleImporterTest, AFailedLoadIsPassedOnUnchanged) {
    // The import file itself is acceptable here, so the error comes from reading the store. It
    // must arrive as a StoreError, not wrapped in an ImportError.
    context->failNextFetch(diskFull());
    EXPECT_THROW(importer.prepare({1, {}, {}}, now), StoreError);
}

} // namespace
