#include "store/MigrationPlan.h"

#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Block.h"
#include "model/BlockRecord.h"
#include "model/Card.h"
#include "model/Category.h"
#include "model/Deck.h"
#include "model/DeckDraft.h"
#include "model/Event.h"
#include "model/OccurrenceOverride.h"
#include "model/OccurrenceRecord.h"
#include "model/Reminder.h"
#include "model/ReviewLog.h"
#include "model/ScheduledSession.h"
#include "model/SessionTemplate.h"
#include "model/Unit.h"
#include "db/SchemaSql.h"
#include "db/Sqlite.h"
#include "values/SettingsFile.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace TessilorSchemaV4 {

const QList<const RecordSchema*>& models() {
    static const QList<const RecordSchema*> list{
        &Deck::schema(),         &Unit::schema(),           &Card::schema(),
        &ReviewLog::schema(),    &Event::schema(),          &AppState::schema(),
        &AppSettings::schema(),  &SessionTemplate::schema(), &Block::schema(),
        &ScheduledSession::schema(), &BlockRecord::schema(), &OccurrenceRecord::schema(),
        &OccurrenceOverride::schema(), &DeckDraft::schema(), &Category::schema(),
        &Reminder::schema()};
    return list;
}

} // namespace TessilorSchemaV4

namespace TessilorMigrationPlan {
namespace {

// Indexes earlier versions made that the current records no longer declare.
// The events' kind: served by the index of kind and time.
constexpr const char* retiredIndexes[] = {"Event_kindRaw"};

QStringList columnsOf(SqliteDatabase& database, const QString& table) {
    SqliteStatement info = database.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    info.bind(1, table);
    QStringList columns;
    while (info.next())
        columns.append(info.column(0).toString());
    return columns;
}

bool hasTables(SqliteDatabase& database) {
    return database.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"))
               .toLongLong() > 0;
}

// Runs one stage and moves the version on, inside the caller's transaction
// when there is one (so that every stage of an open stands or falls
// together), otherwise in its own; a failure leaves the store as the
// transaction found it.
void runStage(SqliteDatabase& database, int from, void (*stage)(SqliteDatabase&)) {
    const auto body = [&] {
        stage(database);
        database.setUserVersion(from + 1);
        SqliteStatement broken = database.prepare(QStringLiteral("PRAGMA foreign_key_check"));
        if (broken.next())
            throw StoreError::store(StoreError::migrationFailed,
                                    QStringLiteral("Records of %1 link to records that do not exist.")
                                        .arg(broken.column(0).toString()));
    };
    try {
        if (database.inTransaction())
            body();
        else
            database.transaction(body);
    } catch (const StoreError& error) {
        throw StoreError::store(StoreError::migrationFailed,
                                QStringLiteral("The store could not be brought from version %1 to "
                                               "version %2.")
                                    .arg(from)
                                    .arg(from + 1))
            .wrapping(error);
    }
}

QList<CarriedCourse> carryCourses(SqliteDatabase& database) {
    QList<CarriedCourse> carried;
    SqliteStatement courses =
        database.prepare(QStringLiteral("SELECT pk, id, name, color FROM \"Course\" ORDER BY pk"));
    SqliteStatement members = database.prepare(
        QStringLiteral("SELECT id FROM \"Reminder\" WHERE course = ? ORDER BY pk"));
    while (courses.next()) {
        CarriedCourse course{courses.column(1).toString(), courses.column(2).toString(),
                             courses.column(3).toString(), {}};
        members.bind(1, courses.columnInt64(0));
        while (members.next())
            course.reminderIDs.append(members.column(0).toString());
        members.reset();
        carried.append(course);
    }
    return carried;
}

void makeCategories(SqliteDatabase& database, const QList<CarriedCourse>& carried) {
    SqliteStatement add = database.prepare(QStringLiteral(
        "INSERT INTO \"Category\" (id, shortName, name, color) VALUES (?, ?, ?, ?)"));
    SqliteStatement link = database.prepare(QStringLiteral(
        "UPDATE \"Reminder\" SET category = last_insert_rowid() WHERE id = ? AND category IS NULL"));
    for (const CarriedCourse& course : carried) {
        add.bind(1, course.id);
        add.bind(2, course.id);
        add.bind(3, course.name);
        add.bind(4, course.color);
        add.run();
        add.reset();
        for (const QString& reminderID : course.reminderIDs) {
            link.bind(1, reminderID);
            link.run();
            link.reset();
        }
    }
}

void stageV1toV2(SqliteDatabase& database) {
    const QList<CarriedCourse> carried = carryCourses(database);
    database.exec(QStringLiteral(
        "ALTER TABLE \"AppSettings\" ADD COLUMN \"calendarStartHour\" INTEGER NOT NULL DEFAULT 7"));
    database.exec(QStringLiteral("ALTER TABLE \"AppSettings\" ADD COLUMN \"semesterStart\" INTEGER"));
    database.exec(QStringLiteral("ALTER TABLE \"AppSettings\" ADD COLUMN \"semesterEnd\" INTEGER"));
    database.exec(QStringLiteral(
        "CREATE TABLE \"Category\" (\"pk\" INTEGER PRIMARY KEY, \"id\" TEXT NOT NULL UNIQUE, "
        "\"shortName\" TEXT NOT NULL, \"name\" TEXT NOT NULL, \"color\" TEXT NOT NULL)"));
    // Reminders lose their course for a category: the table is rebuilt, since
    // a column with a foreign key cannot be dropped.
    database.exec(QStringLiteral(
        "CREATE TABLE \"Reminder_v2\" (\"pk\" INTEGER PRIMARY KEY, \"id\" TEXT NOT NULL UNIQUE, "
        "\"title\" TEXT NOT NULL, \"due\" INTEGER NOT NULL, \"kindRaw\" TEXT NOT NULL, "
        "\"acknowledged\" BLOB NOT NULL, \"category\" INTEGER REFERENCES \"Category\"(\"pk\") ON "
        "DELETE CASCADE)"));
    database.exec(QStringLiteral(
        "INSERT INTO \"Reminder_v2\" (pk, id, title, due, kindRaw, acknowledged) "
        "SELECT pk, id, title, due, kindRaw, acknowledged FROM \"Reminder\""));
    database.exec(QStringLiteral("DROP TABLE \"Reminder\""));
    database.exec(QStringLiteral("ALTER TABLE \"Reminder_v2\" RENAME TO \"Reminder\""));
    database.exec(QStringLiteral("CREATE INDEX \"Reminder_category\" ON \"Reminder\"(\"category\")"));
    database.exec(QStringLiteral("DROP TABLE \"Course\""));
    makeCategories(database, carried);
}

void stageV2toV3(SqliteDatabase& database) {
    database.exec(QStringLiteral(
        "ALTER TABLE \"AppSettings\" RENAME COLUMN \"semesterStart\" TO \"activePeriodStart\""));
    database.exec(QStringLiteral(
        "ALTER TABLE \"AppSettings\" RENAME COLUMN \"semesterEnd\" TO \"activePeriodEnd\""));
    database.exec(QStringLiteral("ALTER TABLE \"Reminder\" ADD COLUMN \"notes\" TEXT"));
    database.exec(QStringLiteral("ALTER TABLE \"Reminder\" ADD COLUMN \"lockLeadHours\" INTEGER"));
    database.exec(QStringLiteral(
        "ALTER TABLE \"OccurrenceOverride\" RENAME COLUMN \"removed\" TO \"deleted\""));
    // Version 3 declares the state without the Sabbath fields, but dropping
    // them would lose a grace period or exception in force: they stay, and
    // the next stage keeps them.
}

// A store from before the terminal joined the always-allowed default, still
// holding an earlier default, gets the current one. This runs once, on the
// store's way to the current version: afterwards the list is the user's,
// even when it equals an earlier default again.
void upgradeAllowedApps(SqliteDatabase& database) {
    QList<qint64> stale;
    SqliteStatement rows =
        database.prepare(QStringLiteral("SELECT pk, \"alwaysAllowedApps\" FROM \"AppSettings\""));
    while (rows.next()) {
        if (SettingsFile::formerAlwaysAllowedDefaults.contains(
                Record::stringListFrom(rows.column(1).toByteArray())))
            stale.append(rows.columnInt64(0));
    }
    const QByteArray current =
        QJsonDocument(QJsonArray::fromStringList(SettingsFile::defaultAlwaysAllowedApps))
            .toJson(QJsonDocument::Compact);
    SqliteStatement update = database.prepare(
        QStringLiteral("UPDATE \"AppSettings\" SET \"alwaysAllowedApps\" = ? WHERE pk = ?"));
    for (qint64 pk : std::as_const(stale)) {
        update.bindBlob(1, current);
        update.bindInt64(2, pk);
        update.run();
        update.reset();
    }
}

void stageV3toV4(SqliteDatabase& database) {
    const QStringList stateColumns = columnsOf(database, QStringLiteral("AppState"));
    for (const char* column : {"sabbathGraceEnds", "sabbathGraceMinutes", "sabbathExceptionDay"}) {
        if (!stateColumns.contains(QLatin1StringView(column)))
            database.exec(QStringLiteral("ALTER TABLE \"AppState\" ADD COLUMN %1 INTEGER")
                              .arg(sqlIdentifier(QLatin1StringView(column))));
    }
    database.exec(QStringLiteral(
        "ALTER TABLE \"OccurrenceOverride\" RENAME COLUMN \"deleted\" TO \"removed\""));
    upgradeAllowedApps(database);
}

} // namespace

void bringToCurrent(SqliteDatabase& database) {
    const int version = database.userVersion();
    if (version == 0) {
        if (hasTables(database))
            throw StoreError::store(StoreError::notAStore,
                                    QStringLiteral("The file is a database, but not a Tessilor store."));
        database.transaction([&] {
            SchemaSql::createAll(database, TessilorSchemaV4::models());
            database.setUserVersion(TessilorSchemaV4::version);
        });
        return;
    }
    if (version > TessilorSchemaV4::version)
        throw StoreError::store(StoreError::newerVersion,
                                QStringLiteral("The store was written by a newer version of Tessilor "
                                               "(store version %1; this version reads up to %2).")
                                    .arg(version)
                                    .arg(TessilorSchemaV4::version));
    if (version < 0)
        throw StoreError::store(StoreError::notAStore, QStringLiteral("The file is not a Tessilor store."));
    // One transaction for every stage: when a later stage fails, the earlier
    // ones are undone too and the file stays as it was before the open.
    database.transaction([&] {
        if (version <= 1)
            migrateV1toV2(database);
        if (version <= 2)
            migrateV2toV3(database);
        if (version <= 3)
            migrateV3toV4(database);
        // Indexes hold no data: whatever version made the store, it gets the
        // current ones and loses those that went.
        for (const RecordSchema* entity : TessilorSchemaV4::models()) {
            for (const QString& statement : SchemaSql::createIndexes(*entity))
                database.exec(statement);
        }
        for (const char* name : retiredIndexes)
            database.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(sqlIdentifier(QLatin1StringView(name))));
    });
}

void migrateV1toV2(SqliteDatabase& database) {
    runStage(database, 1, &stageV1toV2);
}

void migrateV2toV3(SqliteDatabase& database) {
    runStage(database, 2, &stageV2toV3);
}

void migrateV3toV4(SqliteDatabase& database) {
    runStage(database, 3, &stageV3toV4);
}

} // namespace TessilorMigrationPlan
