/*
 * Checks that stores written by earlier schema versions open as current ones with their rows kept,
 * and that a failed upgrade changes nothing. The tests lay an old store down with that version's
 * own tables, let TessilorStore::makeContainer bring it up to date, then read it through the model
 * classes or straight from SQLite. The version number kept in the file decides where the upgrade
 * starts, and it goes on one version at a time. Connections used for preparing are closed before
 * the upgrade opens the file, and the failure tests compare the store's files byte for byte.
 */
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Category.h"
#include "model/OccurrenceOverride.h"
#include "model/Reminder.h"
#include "store/MigrationPlan.h"
#include "db/ModelContext.h"
#include "store/SchemaVersions.h"
#include "db/SchemaSql.h"
#include "db/Sqlite.h"
#include "store/StoreContainer.h"
#include "db/StoreDatabase.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Milliseconds since 1970 in UTC, here 1741529100000, the form in which the old tables hold an
// instant. The time of day is not midnight, so a conversion that kept just the date would show.
const qint64 march9 = QDateTime(QDate(2025, 3, 9), QTime(14, 5), Qt::UTC).toMSecsSinceEpoch();

// GoogleTest builds a new fixture for each test, so each starts with an empty folder. dir must
// stay declared before path, whose initialiser uses it.
class MigrationTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Tessilor.store"));

    // An old store with the given rows, written with that version's own tables.
    void writeOldStore(void (*create)(SqliteDatabase&), const QStringList& rows) {
        // The connection closes when this function returns, so the upgrade finds the file free.
        // create must also set the version number, as makeContainer goes by it. The rows run in
        // order, so a later one may update what an earlier one inserted.
        auto database = openStoreDatabase(path);
        create(*database);
        for (const QString& row : rows)
            database->exec(row);
    }
    int storedVersion() { return openStoreDatabase(path)->userVersion(); }
    // The bytes of the store file and of its write-ahead log and shared
    // memory, those that exist, each under its suffix.
    QMap<QString, QByteArray> storeBytes() const {
        QMap<QString, QByteArray> files;
        // The empty suffix is the store file itself. A missing file gets no entry, so a side file
        // that appears or vanishes also makes two results differ.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile file(path + suffix);
            if (file.open(QIODevice::ReadOnly))
                files.insert(suffix, file.readAll());
        }
        return files;
    }
};

// A settings row as versions 1 and 2 wrote it (the named columns; the others take their defaults).
const QString settingsV1 = QStringLiteral(
    "INSERT INTO AppSettings (id, tierMinutes, penaltyMode, reminderWindowHours, typingIdleSeconds, "
    "callPassThroughApps, sabbathMode, backupReminderDays, launchAtLogin, offTimeBlocks, "
    "accessibilityExplained) VALUES ('singleton', '[5,10,15,20,25,30,35]', 1, 12, 8, "
    "'[\"us.zoom.xos\"]', 1, 3, 1, '[]', 1)");

// The reminders point to a course by its number pk, not by its text id: course 1 is 'bio'. The
// second course has no reminders and the third reminder has no course, so an upgrade that joined
// the two tables and kept only matching pairs would lose rows here.
TEST_F(MigrationTest, VersionOneCoursesBecomeCategoriesAndSettingsGainTheirNewFields) {
    writeOldStore(&TessilorSchemaV1::create,
                  {settingsV1,
                   "INSERT INTO Course (pk, id, name, color) VALUES (1, 'bio', 'Biology', '#112233')",
                   "INSERT INTO Course (pk, id, name, color) VALUES (2, 'empty', 'No reminders', '#445566')",
                   QStringLiteral("INSERT INTO Reminder (id, title, due, kindRaw, acknowledged, course) "
                                  "VALUES ('r1', 'Quiz', %1, 'quiz', '[]', 1)").arg(march9),
                   QStringLiteral("INSERT INTO Reminder (id, title, due, kindRaw, acknowledged, course) "
                                  "VALUES ('r2', 'Paper', %1, 'paper', '[]', 1)").arg(march9),
                   QStringLiteral("INSERT INTO Reminder (id, title, due, kindRaw, acknowledged) "
                                  "VALUES ('loose', 'Read', %1, 'reading', '[]')").arg(march9)});

    auto context = TessilorStore::makeContainer(path);
    EXPECT_EQ(storedVersion(), TessilorSchemaV4::version);

    AppSettings* settings = TessilorStore::settings(*context);
    EXPECT_EQ(settings->calendarStartHour(), 7);
    EXPECT_FALSE(settings->activePeriodStart().has_value());
    EXPECT_EQ(settings->tierMinutes(), (QList<qint64>{5, 10, 15, 20, 25, 30, 35}));
    EXPECT_TRUE(settings->penaltyMode());
    EXPECT_EQ(settings->typingIdleSeconds(), 8.0);
    // The inserted row does not name this setting, so the value has to come from the upgrade.
    EXPECT_EQ(settings->reminderUpcomingDays(), 10); // a declared default for a row that lacked it
    EXPECT_EQ(settings->callApps(), SettingsFile::defaultCallApps);

    // Sorted by id so that the indexes below are fixed: 'bio' comes before 'empty'.
    const auto categories = context->fetch<Category>(FetchRequest().sortedBy(QStringLiteral("id")));
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[0]->id(), "bio");
    // The old course rows carry an id and a name but no short name; the upgraded category shows
    // the id in its place.
    EXPECT_EQ(categories[0]->shortName(), "bio");
    EXPECT_EQ(categories[0]->name(), "Biology");
    EXPECT_EQ(categories[0]->color(), "#112233");
    ASSERT_EQ(categories[0]->reminders().size(), 2);
    EXPECT_EQ(categories[0]->reminders()[0]->id(), "r1");
    EXPECT_TRUE(categories[1]->reminders().isEmpty());

    Reminder* loose = context->fetchFirst<Reminder>(FetchRequest().where(QStringLiteral("id"), QStringLiteral("loose")));
    ASSERT_NE(loose, nullptr);
    // A reminder without a course stays, with no category, instead of being dropped or put into
    // some other one.
    EXPECT_EQ(loose->category(), nullptr);
    EXPECT_FALSE(loose->notes().has_value());
    EXPECT_EQ(loose->due().toMSecsSinceEpoch(), march9);
}

// Starts from the version 1 settings row and then fills the columns that version 2 added, so the
// upgrade has real values to carry through both remaining stages.
TEST_F(MigrationTest, VersionTwoKeepsItsDatesFlagsAndSabbathFields) {
    writeOldStore(&TessilorSchemaV2::create,
                  {settingsV1,
                   QStringLiteral("UPDATE AppSettings SET semesterStart = %1, calendarStartHour = 9").arg(march9),
                   QStringLiteral("INSERT INTO AppState (id, tierIndex, sabbathGraceEnds, sabbathGraceMinutes) "
                                  "VALUES ('singleton', 3, %1, 15)").arg(march9),
                   QStringLiteral("INSERT INTO OccurrenceOverride (id, sessionID, originalStart, removed) "
                                  "VALUES ('s@1', 's', %1, 1)").arg(march9)});

    auto context = TessilorStore::makeContainer(path);
    AppSettings* settings = TessilorStore::settings(*context);
    // The date was written as semesterStart and is now read as activePeriodStart: the column was
    // renamed, and its value must follow.
    EXPECT_EQ(settings->activePeriodStart()->toMSecsSinceEpoch(), march9);
    EXPECT_FALSE(settings->activePeriodEnd().has_value());
    EXPECT_EQ(settings->calendarStartHour(), 9);

    AppState* state = TessilorStore::appState(*context);
    EXPECT_EQ(state->tierIndex(), 3);
    // Carried through version 3 instead of being dropped.
    ASSERT_TRUE(state->sabbathGraceEnds().has_value());
    EXPECT_EQ(state->sabbathGraceEnds()->toMSecsSinceEpoch(), march9);
    EXPECT_EQ(state->sabbathGraceMinutes(), 15);
    // This flag's column is called removed in version 2 and deleted in version 3, and it is read
    // through removed() today, so its value passes through two renames.
    EXPECT_TRUE(context->fetchFirst<OccurrenceOverride>()->removed());
}

// A store that really was at version 3 has no sabbath values to carry over, so these fields must
// come out unset, while the tier index and the override's flag keep their values.
TEST_F(MigrationTest, VersionThreeGainsEmptySabbathFieldsAndRenamesTheOverrideFlag) {
    writeOldStore(&TessilorSchemaV3::create,
                  {"INSERT INTO AppState (id, tierIndex) VALUES ('singleton', 2)",
                   QStringLiteral("INSERT INTO OccurrenceOverride (id, sessionID, originalStart, deleted) "
                                  "VALUES ('s@1', 's', %1, 1)").arg(march9)});
    auto context = TessilorStore::makeContainer(path);
    AppState* state = TessilorStore::appState(*context);
    EXPECT_EQ(state->tierIndex(), 2);
    EXPECT_FALSE(state->sabbathGraceEnds().has_value());
    EXPECT_FALSE(state->sabbathExceptionDay().has_value());
    EXPECT_TRUE(context->fetchFirst<OccurrenceOverride>()->removed());
}

TEST_F(MigrationTest, AnOldStoreStillHoldingTheFormerAllowedDefaultGetsTodaysOnce) {
    const QString former = QStringLiteral(R"(["com.apple.dt.Xcode"])");
    const QString changed = QStringLiteral(R"(["com.apple.dt.Xcode","com.apple.Safari"])");
    // Two starting versions times two stored lists make four stores. Version 1 passes through all
    // stages and version 3 through the last alone; the list must be treated alike in both.
    for (auto create : {&TessilorSchemaV1::create, &TessilorSchemaV3::create}) {
        for (const QString& stored : {former, changed}) {
            // The path is used again on each round, and creating the old tables would fail on a
            // file that already has them.
            QFile::remove(path);
            writeOldStore(create, {settingsV1, QStringLiteral("UPDATE AppSettings SET "
                                                              "alwaysAllowedApps = '%1'")
                                                   .arg(stored)});
            auto context = TessilorStore::makeContainer(path);
            // The list with just Xcode equals the former default and is replaced by today's. The
            // list with Safari added was changed by the user, so both of its entries stay.
            EXPECT_EQ(TessilorStore::settings(*context)->alwaysAllowedApps(),
                      stored == former ? SettingsFile::defaultAlwaysAllowedApps
                                       : Record::stringListFrom(stored.toUtf8()));
        }
    }
    // Once current, the store's list is the user's, former default or not.
    auto context = TessilorStore::makeContainer(path);
    // Works on the store the last round left, now at the current version, and puts the former
    // default back as a user's choice.
    TessilorStore::settings(*context)->setAlwaysAllowedApps({QStringLiteral("com.apple.dt.Xcode")});
    context->save();
    // Closes the store first, so the next container has to read the list from the file.
    context.reset();
    EXPECT_EQ(TessilorStore::settings(*TessilorStore::makeContainer(path))->alwaysAllowedApps(),
              QStringList{QStringLiteral("com.apple.dt.Xcode")});
}

// The columns and indexes of a table, whatever their order.
QSet<QString> shapeOf(SqliteDatabase& database, const QString& table) {
    // Each column becomes one string of name, type, not-null flag, default and key position. A set
    // is used because a column added to an old table lands at its end, while a new table may
    // declare it elsewhere.
    QSet<QString> shape;
    SqliteStatement columns = database.prepare(
        QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"));
    columns.bind(1, table);
    while (columns.next())
        shape.insert(QStringList{columns.column(0).toString(), columns.column(1).toString(),
                                 columns.column(2).toString(), columns.column(3).toString(),
                                 columns.column(4).toString()}
                         .join(QLatin1Char('|')));
    // Indexes that SQLite makes itself for UNIQUE and PRIMARY KEY have no sql text and are left
    // out. The "index " prefix below keeps an index from being mistaken for a column.
    SqliteStatement indexes = database.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"));
    indexes.bind(1, table);
    while (indexes.next())
        shape.insert(QStringLiteral("index ") + indexes.column(0).toString());
    return shape;
}

TEST_F(MigrationTest, EveryOldShapeEndsInTheCurrentShape) {
    QTemporaryDir freshDir;
    const QString freshPath = freshDir.filePath(QStringLiteral("fresh.store"));
    // The container is dropped at once; creating the file is its whole purpose. The plain
    // connection below then serves as the reference for every comparison.
    TessilorStore::makeContainer(freshPath);
    auto fresh = openStoreDatabase(freshPath);

    // A current store from before the events lost their index of kind alone.
    auto withKindIndex = [](SqliteDatabase& database) {
        // Stands in for a create function of an old schema, so it has to set the version number
        // itself.
        database.transaction([&] { SchemaSql::createAll(database, TessilorSchemaV4::models()); });
        database.exec(QStringLiteral(R"(CREATE INDEX "Event_kindRaw" ON "Event"("kindRaw"))"));
        database.setUserVersion(TessilorSchemaV4::version);
    };
    // If a new store still had this index, the comparison below would pass without the upgrade
    // having removed it.
    EXPECT_FALSE(shapeOf(*fresh, QStringLiteral("Event")).contains(QStringLiteral("index Event_kindRaw")));
    // A current store from before the cards' index the card table reads its rows from.
    auto withoutCardRowsIndex = [](SqliteDatabase& database) {
        database.transaction([&] { SchemaSql::createAll(database, TessilorSchemaV4::models()); });
        database.exec(QStringLiteral(R"(DROP INDEX "Card_deck_missed_cardID_key")"));
        database.setUserVersion(TessilorSchemaV4::version);
    };
    // The opposite guard: the new store must have this index, or an upgrade that never adds it
    // would go unnoticed.
    EXPECT_TRUE(shapeOf(*fresh, QStringLiteral("Card")).contains(QStringLiteral("index Card_deck_missed_cardID_key")));
    // The unary plus turns a lambda without captures into a plain function pointer, giving all
    // list entries the one type the loop needs.
    for (auto create : {&TessilorSchemaV1::create, &TessilorSchemaV2::create, &TessilorSchemaV3::create,
                        +withKindIndex, +withoutCardRowsIndex}) {
        QFile::remove(path);
        writeOldStore(create, {});
        TessilorStore::makeContainer(path);
        auto migrated = openStoreDatabase(path);
        for (const RecordSchema* entity : TessilorSchemaV4::models())
            EXPECT_EQ(shapeOf(*migrated, entity->name), shapeOf(*fresh, entity->name)) << entity->name.toStdString();
        // The loop above looks only at tables of the current models, so an old table left behind
        // has to be searched for by name.
        EXPECT_EQ(migrated->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Course'")).toInt(), 0);
    }
}

TEST_F(MigrationTest, ACurrentStoreOpensWithoutAStage) {
    // Creates the store together with its settings row, so the fetch below can tell one row kept
    // from a second one added.
    TessilorStore::settings(*TessilorStore::makeContainer(path));
    // Joins the SQL text of all tables and indexes into one value, so a change to any of them
    // shows.
    const QVariant schemaBefore = openStoreDatabase(path)->scalar(
        QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master"));
    auto context = TessilorStore::makeContainer(path);
    EXPECT_EQ(context->fetch<AppSettings>().size(), 1);
    EXPECT_EQ(openStoreDatabase(path)->scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master")),
              schemaBefore);
}

TEST_F(MigrationTest, AFailedStageLeavesTheStoreAsItWas) {
    // A version-1 store that somehow already has a category table: the stage cannot create it.
    writeOldStore(&TessilorSchemaV1::create,
                  {"INSERT INTO Course (pk, id, name, color) VALUES (1, 'bio', 'Biology', '#112233')",
                   "CREATE TABLE Category (x)"});
    // Taken after the preparing connection has closed, when the files no longer change by
    // themselves.
    const QMap<QString, QByteArray> before = storeBytes();
    try {
        TessilorStore::makeContainer(path);
        FAIL() << "the migration succeeded";
    } catch (const StoreError& error) {
        EXPECT_TRUE(error.is(StoreError::migrationFailed));
        EXPECT_EQ(error.description(), "The store could not be brought from version 1 to version 2.");
        // The outer error names the stage that failed; the database's own error must stay
        // reachable beneath it.
        ASSERT_NE(error.underlying(), nullptr);
    }
    // Compared before the store is opened again, because opening it can create or change the side
    // files.
    EXPECT_EQ(storeBytes(), before);
    auto database = openStoreDatabase(path);
    // The number must still match the tables, or a later start would begin at the wrong stage.
    EXPECT_EQ(database->userVersion(), 1);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT count(*) FROM Course")).toInt(), 1);
}

TEST_F(MigrationTest, ALaterFailedStageUndoesTheEarlierOnesToo) {
    // A version-1 store whose settings already have the column the stage from
    // 2 to 3 renames to: the stage from 1 to 2 runs, the next one cannot.
    writeOldStore(&TessilorSchemaV1::create,
                  {"INSERT INTO Course (pk, id, name, color) VALUES (1, 'bio', 'Biology', '#112233')",
                   "ALTER TABLE AppSettings ADD COLUMN activePeriodStart INTEGER"});
    const QVariant schemaBefore = openStoreDatabase(path)->scalar(
        QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master"));
    // Read after the schema query above, whose connection could otherwise change the files after
    // they were recorded.
    const QMap<QString, QByteArray> before = storeBytes();
    try {
        TessilorStore::makeContainer(path);
        FAIL() << "the migration succeeded";
    } catch (const StoreError& error) {
        // Names the stage that failed, 2 to 3, not the version the store started from.
        EXPECT_EQ(error.description(), "The store could not be brought from version 2 to version 3.");
    }
    EXPECT_EQ(storeBytes(), before);
    auto database = openStoreDatabase(path);
    // The stage from 1 to 2 had succeeded, yet the number is 1 again: the stages count together or
    // not at all, so no store is left halfway between versions.
    EXPECT_EQ(database->userVersion(), 1);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_master")),
              schemaBefore);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT count(*) FROM Course")).toInt(), 1);
}

TEST_F(MigrationTest, RefusesFilesThatAreNotTessilorStoresOrAreNewer) {
    struct Case {
        const char* name;
        // Lays the file down at path; it runs just before the attempt to open it.
        std::function<void()> prepare;
        StoreError::Code code;
    };
    const Case cases[] = {
        {"text file", [&] {
             QFile file(path);
             // ASSERT_TRUE returns from this lambda alone, so after a failure here the loop still
             // goes on to open the path.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(4096, 'x'));
         }, StoreError::notAStore},
        {"other database", [&] { openStoreDatabase(path)->exec(QStringLiteral("CREATE TABLE notes (x)")); },
         StoreError::notAStore},
        {"newer version", [&] { openStoreDatabase(path)->setUserVersion(5); }, StoreError::newerVersion},
    };
    // Each case begins without a file. ADD_FAILURE records a wrong success without leaving the
    // test, so the remaining cases still run, and c.name tells them apart in the output.
    for (const Case& c : cases) {
        QFile::remove(path);
        c.prepare();
        try {
            TessilorStore::makeContainer(path);
            ADD_FAILURE() << c.name << " opened";
        } catch (const StoreError& error) {
            // The code matters as well as the throw: a foreign file and a store from a later
            // version must be told apart.
            EXPECT_TRUE(error.is(c.code)) << c.name;
        }
    }
}

} // namespace
