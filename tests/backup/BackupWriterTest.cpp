/*
 * Runs BackupWriter against small throwaway stores and checks its two ways of producing a backup:
 * makeBackup returns a BackupFile value, and write puts the same bytes into a folder, then stamps
 * the app state and logs an event. Most tests seed a store, take a backup at a fixed instant and
 * compare the value, its JSON or the file read back. The order within write matters: a document
 * cannot mention its own completion, and a failed write leaves no file, stamp or event. The last
 * two tests call static helpers that need no store.
 */
#include "BackupFixture.h"

#include "backup/BackupWriter.h"
#include "core/EncodingError.h"
#include "db/Sqlite.h"
#include "model/AppState.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "model/Event.h"
#include "model/OccurrenceRecord.h"
#include "model/ScheduledSession.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// In mid-March Berlin is still on winter time, so this instant is 09:05 there. The file name
// expected from the write test depends on that.
const QDateTime at = utc(2026, 3, 14, 8, 5);

TEST(BackupWriter, AnEmptyStoreGivesACompleteDocument) {
    BackupStore store;
    const QByteArray bytes =
        BackupWriter(*store.context, store.events).makeBackup(at).encoded();
    const QJsonObject json = QJsonDocument::fromJson(bytes).object();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. The comparison is
    // exact: adding or dropping a top-level key fails here.
    EXPECT_EQ(json.keys(),
              (QStringList{"createdAt", "decks", "drafts", "events", "occurrences", "overrides",
                           "reminderAcknowledgements", "reminders", "reviewLogs", "schedule",
                           "sessionStates", "settings", "state", "version"}));
    // toArray also gives an empty array for a missing key, so it is the key list above that proves
    // these are present.
    for (const char* list : {"decks", "drafts", "events", "occurrences", "overrides", "reviewLogs"})
        EXPECT_EQ(json[QLatin1String(list)].toArray(), QJsonArray()) << list;
    EXPECT_EQ(json["reminderAcknowledgements"].toObject(), QJsonObject());
    EXPECT_EQ(json["sessionStates"].toObject(), QJsonObject());
    // A date that was never set is left out of the object, not written as null.
    EXPECT_FALSE(json["state"].toObject().contains("lastBackupAt"));
    EXPECT_EQ(json["version"].toInt(), 2);
}

TEST(BackupWriter, CardsAreWrittenInCodePointOrderWithTheirFirstAnswerApart) {
    BackupStore store;
    auto* deck = new Deck("d", "D", QString(), "Week", std::nullopt, 1, 1, true,
                          AnswerMode::typed, at);
    store.context->insert(deck);
    struct Row {
        const char* id;
        QStringList answers;
        // The first stored answer, or none when the card has no answers; the others go to rest in
        // their stored order.
        std::optional<QString> answer;
        QStringList rest;
    };
    // The ids separate code point order from its lookalikes: "B3" precedes "a" because capitals
    // have lower code points, and "b10" precedes "b2" because '1' is below '2', where a numeric
    // sort would swap them. The last row shows that quotes and an empty answer come through
    // unchanged.
    const QList<Row> rows{{"b2", {"A", "B", "C"}, "A", {"B", "C"}},
                          {"b10", {"A"}, "A", {}},
                          {"B3", {}, std::nullopt, {}},
                          {"a", {"x"}, "x", {}},
                          {"c", {"é", "\"q\"", ""}, "é", {"\"q\"", ""}}};
    QList<Card*> cards;
    // Four cards are saved with no answers at all. Their answers are set only after the save, so a
    // backup that read just the stored rows would find none.
    for (const Row& row : rows.first(4)) {
        cards.append(new Card("d", row.id, 1, "p", {}, std::nullopt, std::nullopt, {}));
        deck->addCard(cards.back());
    }
    store.context->save();
    // Changes not saved yet are written as they stand in memory.
    for (qsizetype i = 0; i < cards.size(); ++i)
        cards[i]->setAcceptedAnswers(rows[i].answers);
    cards[0]->setSeen(7);
    // This card is added after the save, so the backup can find it only among the unsaved objects.
    deck->addCard(new Card("d", "c", 1, "p", rows[4].answers, QStringList{"d"}, "h", {"t"}));

    const BackupFile backup = BackupWriter(*store.context, store.events).makeBackup(at);
    ASSERT_EQ(backup.decks.size(), 1);
    const DeckFile& file = backup.decks[0].file;
    EXPECT_FALSE(file.kind.has_value());
    EXPECT_FALSE(file.groups.has_value());
    QStringList order;
    for (const DeckFile::Card& card : file.cards) {
        order.append(card.id);
        // The rows are listed in another order than the cards are written, so each is looked up by
        // id.
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const Row& r) { return card.id == QLatin1String(r.id); });
        EXPECT_EQ(card.answer, row->answer) << row->id;
        EXPECT_EQ(card.acceptedAnswers, row->rest) << row->id;
        EXPECT_EQ(card.distractors, card.id == "c" ? std::optional(QStringList{"d"}) : std::nullopt);
        EXPECT_EQ(card.hint, card.id == "c" ? std::optional(QString("h")) : std::nullopt);
        EXPECT_EQ(card.tags, card.id == "c" ? QStringList{"t"} : QStringList{});
    }
    EXPECT_EQ(order, (QStringList{"B3", "a", "b10", "b2", "c"}));
    // The count set on cards[0] turns up under its id in cardStats, apart from the card's content
    // in the deck file.
    EXPECT_EQ(backup.decks[0].cardStats.value("b2").seen, 7);
}

TEST(BackupWriter, StoredTextsOutsideTheVocabularyAreWrittenByTheirFallbacks) {
    BackupStore store;
    const QDateTime start = utc(2026, 3, 2);
    struct Row {
        const char* id;
        std::optional<QString> frequency;
        QList<qint64> weekdays;
        std::optional<QList<Weekday>> written; // none: no recurrence
    };
    // Weekday numbers run from Sunday as 1, so {8, 2, 0, 4} keeps 2 and 4, Monday and Wednesday,
    // while 8 and 0 are dropped. "monthly" and "Weekly" are not recognised, the latter for its
    // capital alone, and the whole recurrence is then left out even though weekday 2 is valid.
    const QList<Row> rows{
        {"weekly", "weekly", {8, 2, 0, 4}, QList<Weekday>{Weekday::monday, Weekday::wednesday}},
        {"monthly", "monthly", {2}, std::nullopt},
        {"capital", "Weekly", {2}, std::nullopt},
        {"once", std::nullopt, {}, std::nullopt},
    };
    for (const Row& row : rows) {
        auto* session = new ScheduledSession(row.id, "t", start);
        store.context->insert(session);
        session->setRecurrenceFrequencyRaw(row.frequency);
        session->setRecurrenceWeekdays(row.weekdays);
        session->setStatusRaw("running"); // no such status
    }
    store.context->save();

    const BackupFile backup = BackupWriter(*store.context, store.events).makeBackup(at);
    for (const ScheduleFile::Session& session : backup.schedule.sessions) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return session.id == QLatin1String(r.id);
        });
        EXPECT_EQ(session.recurrence.has_value(), row->written.has_value()) << row->id;
        if (session.recurrence) {
            EXPECT_EQ(session.recurrence->byWeekday, row->written);
            EXPECT_EQ(session.recurrence->start, start); // the session's own start stands in
        }
        // The unknown status is written as pending. Status is kept in sessionStates by session id,
        // not in the schedule.
        EXPECT_EQ(backup.sessionStates[session.id].status, SessionStatus::pending);
    }
}

TEST(BackupWriter, WritingStampsTheStateAndLogsTheBackupAfterTheDocument) {
    BackupStore store;
    const Calendar berlin(QTimeZone("Europe/Berlin"));
    BackupWriter writer(*store.context, store.events, store.folder(), berlin);

    const QString first = writer.write(at, store.folder());
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("tessilor-backup-2026-03-14-0905.json"));
    // The stamp is set after the document is made, so the first file still says there was no
    // backup.
    EXPECT_FALSE(BackupFile::read(first).state.lastBackupAt.has_value());
    EXPECT_EQ(TessilorStore::appState(*store.context)->lastBackupAt(), at);

    // The file name stops at the minute, so 08:05:30 gives the same name as 08:05:00 and the
    // second write replaces the first file.
    const QDateTime later = at.addSecs(30); // the same minute: the same file, later content
    const QString second = writer.write(later, store.folder());
    EXPECT_EQ(second, first);
    const BackupFile reread = BackupFile::read(second);
    EXPECT_EQ(reread.createdAt, later);
    // The second document carries the stamp and the single event of the first write, not its own.
    EXPECT_EQ(reread.state.lastBackupAt, at);
    ASSERT_EQ(reread.events.size(), 1);
    EXPECT_EQ(reread.events[0].kind, QStringLiteral("backupCompleted"));
    EXPECT_EQ(reread.events[0].reason, QFileInfo(first).fileName());
    // The stamp and the event are already saved when write returns; the caller has nothing left to
    // save.
    EXPECT_FALSE(store.context->hasChanges());
}

TEST(BackupWriter, TheFileStreamedFromTheStoreHoldsTheBackupValuesBytes) {
    BackupStore store;
    fillEveryRecordType(*store.context, store.events);
    store.context->save();
    // An unsaved event is part of the picture too.
    store.events.append(EventKind::escHold, QStringLiteral("a/b"), EventPayload::none(), at);
    BackupWriter writer(*store.context, store.events);
    // This must come before write, which stamps the state and appends an event and so changes what
    // a later makeBackup would return.
    const QByteArray expected = writer.makeBackup(at).encoded();
    QFile file(writer.write(at, store.folder()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

TEST(BackupWriter, AFailedWriteLeavesNoFileAndStampsNothing) {
    BackupStore store;
    BackupWriter writer(*store.context, store.events);
    // write does not create missing folders, so it has to throw here before it stamps or logs
    // anything.
    const QString missing = store.dir.filePath(QStringLiteral("no/such/folder"));
    EXPECT_THROW(writer.write(at, missing), std::runtime_error);
    EXPECT_FALSE(TessilorStore::appState(*store.context)->lastBackupAt().has_value());
    EXPECT_TRUE(store.events.events().isEmpty());
}

// A store written before infinities were refused can still hold one; the
// backup then fails where it meets it and leaves no trace.
TEST(BackupWriter, ANumberThatIsNotFiniteFailsTheBackupWithItsPlaceAndWritesNothing) {
    struct Case {
        const char* sql;
        // The expected coding path: list items by index, card statistics by card id, as in
        // cardStats.c1.
        const char* path;
    };
    // 9e999 is too large for a double, and SQLite reads such a literal as infinity. The cases
    // cover decks, card statistics, occurrences and settings.
    const Case cases[] = {
        {"UPDATE \"Deck\" SET \"mixWeight\" = 9e999", "decks[0].mixWeight"},
        {"UPDATE \"Card\" SET \"fsrsStability\" = -9e999",
         "decks[0].cardStats.c1.fsrs.stability"},
        {"UPDATE \"OccurrenceRecord\" SET \"pausedSeconds\" = 9e999",
         "occurrences[0].pausedSeconds"},
        {"UPDATE \"AppSettings\" SET \"typingIdleSeconds\" = 9e999",
         "settings.typingIdleSeconds"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tessilor.store"));
        {
            auto context = TessilorStore::makeContainer(path);
            // Called for its effect on the store: the last case updates AppSettings, and an UPDATE
            // that matches no row changes nothing without reporting an error.
            TessilorStore::settings(*context);
            auto* deck = new Deck(QStringLiteral("bio"), QStringLiteral("Bio"), QString(),
                                  QStringLiteral("Week"), std::nullopt, 1, 1.0, true,
                                  AnswerMode::typed, at);
            context->insert(deck);
            deck->addCard(new Card(QStringLiteral("bio"), QStringLiteral("c1"), 1,
                                   QStringLiteral("cell"), {QStringLiteral("unit")},
                                   std::nullopt, std::nullopt, {}));
            context->insert(new OccurrenceRecord(QStringLiteral("s@1"), QStringLiteral("s"), at,
                                                 std::nullopt));
            context->save();
        }
        auto context = TessilorStore::makeContainer(path);
        // The first context is gone by now, and the value is changed before the test asks this one
        // for any record, so the backup meets the infinity and not an older object in memory.
        context->database().exec(QString::fromLatin1(c.sql));
        EventLog events(*context);
        const QString folder = dir.filePath(QStringLiteral("out"));
        // The folder has to exist, or the write could fail for that reason instead of for the
        // number.
        ASSERT_TRUE(QDir().mkpath(folder));
        try {
            BackupWriter(*context, events).write(at, folder);
            // Reached only if nothing was thrown. An exception of another type passes the catch
            // below and fails the test as well.
            ADD_FAILURE() << c.sql << ": the backup was written";
        } catch (const EncodingError& error) {
            EXPECT_EQ(error.codingPath(), QLatin1String(c.path)) << c.sql;
        }
        EXPECT_TRUE(QDir(folder).isEmpty()) << c.sql;
        EXPECT_FALSE(TessilorStore::appState(*context)->lastBackupAt().has_value()) << c.sql;
        EXPECT_TRUE(events.events().isEmpty()) << c.sql;
    }
}

TEST(BackupWriter, TheFormerFolderNameMovesOnceAndOnlyWhenTheNewOneIsMissing) {
    struct Case {
        bool legacy;
        bool current;
        bool legacyLeft;
    };
    // With only the old folder it is renamed; with both, neither is touched and nothing is merged;
    // with neither, the new folder is simply created.
    for (const Case c : {Case{true, false, false}, Case{true, true, true}, Case{false, false, false}}) {
        QTemporaryDir documents;
        QDir root(documents.path());
        if (c.legacy) {
            root.mkpath("Varnholt");
            // A marker file, to show that the contents move along with the folder.
            QFile(root.filePath("Varnholt/keep.txt")).open(QIODevice::WriteOnly);
        }
        if (c.current)
            root.mkpath("Tessilor");
        // Asking for the path does the work: this call moves the old folder if needed and creates
        // the Backups directory.
        const QString backups = BackupWriter::backupsDirectory(documents.path());
        EXPECT_EQ(backups, root.filePath("Tessilor/Backups"));
        EXPECT_TRUE(QFileInfo(backups).isDir());
        EXPECT_EQ(root.exists("Varnholt"), c.legacyLeft) << c.legacy << c.current;
        EXPECT_EQ(root.exists("Tessilor/keep.txt"), c.legacy && !c.current);
    }
}

TEST(BackupWriter, DueAndAgeCountWholeDaysOfSeconds) {
    const QDateTime last = utc(2026, 1, 1);
    struct Case {
        qint64 secondsLater;
        bool due;
        qint64 ageDays;
    };
    // Seven days are 604,800 seconds, so one second less is not due and counts as 6 days. Calendar
    // dates play no part. With a last backup 36 hours in the future the age is -1.5 days, cut
    // toward zero to -1, and no backup is due.
    for (const Case c : {Case{604'799, false, 6}, Case{604'800, true, 7},
                         Case{23 * 3600, false, 0}, Case{6 * 86'400 + 23 * 3600, false, 6},
                         Case{-36 * 3600, false, -1}}) {
        const QDateTime now = last.addSecs(c.secondsLater);
        EXPECT_EQ(BackupWriter::isBackupDue(last, 7, now), c.due) << c.secondsLater;
        EXPECT_EQ(BackupWriter::backupAgeDays(last, now), c.ageDays) << c.secondsLater;
    }
    // Without an earlier backup one is due whatever the interval, and there is no age to report.
    EXPECT_TRUE(BackupWriter::isBackupDue(std::nullopt, 30, last));
    EXPECT_EQ(BackupWriter::backupAgeDays(std::nullopt, last), std::nullopt);
}

} // namespace
