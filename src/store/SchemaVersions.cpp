#include "store/SchemaVersions.h"

#include "db/Sqlite.h"

// Frozen: these are the tables as each version wrote them. Never edit a
// version that has shipped; a change to the current records is a new version
// with a stage in the migration plan.
namespace {

// Tables that versions 1 to 3 share with the current version.
const QStringList& sharedTables() {
    static const QStringList tables{
        QStringLiteral(R"(CREATE TABLE "Deck" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "name" TEXT NOT NULL, "kind" TEXT NOT NULL, "unitLabel" TEXT NOT NULL, "promptFont" TEXT, "currentUnitIndex" INTEGER NOT NULL, "mixWeight" REAL NOT NULL, "enabled" INTEGER NOT NULL, "answerModeRaw" TEXT NOT NULL, "importedAt" INTEGER NOT NULL, "updatedAt" INTEGER NOT NULL, "colorHex" TEXT NOT NULL DEFAULT '#397097', "groupsData" BLOB))"),
        QStringLiteral(R"(CREATE TABLE "Unit" ("pk" INTEGER PRIMARY KEY, "index" INTEGER NOT NULL, "label" TEXT NOT NULL, "statusRaw" TEXT NOT NULL, "deck" INTEGER REFERENCES "Deck"("pk") ON DELETE CASCADE))"),
        QStringLiteral(R"(CREATE INDEX "Unit_deck" ON "Unit"("deck"))"),
        QStringLiteral(R"(CREATE TABLE "Card" ("pk" INTEGER PRIMARY KEY, "key" TEXT NOT NULL UNIQUE, "cardID" TEXT NOT NULL, "deckID" TEXT NOT NULL, "unitIndex" INTEGER NOT NULL, "prompt" TEXT NOT NULL, "acceptedAnswers" BLOB NOT NULL, "distractors" BLOB, "hint" TEXT, "tags" BLOB NOT NULL, "fsrsStatus" TEXT NOT NULL, "fsrsDue" INTEGER NOT NULL, "fsrsStability" REAL NOT NULL, "fsrsDifficulty" REAL NOT NULL, "fsrsElapsedDays" REAL NOT NULL, "fsrsScheduledDays" REAL NOT NULL, "fsrsReps" INTEGER NOT NULL, "fsrsLapses" INTEGER NOT NULL, "fsrsLastReview" INTEGER, "seen" INTEGER NOT NULL, "correct" INTEGER NOT NULL, "missed" INTEGER NOT NULL, "streak" INTEGER NOT NULL, "lastMissedAt" INTEGER, "lastCorrectAt" INTEGER, "deck" INTEGER REFERENCES "Deck"("pk") ON DELETE CASCADE))"),
        QStringLiteral(R"(CREATE INDEX "Card_deck" ON "Card"("deck"))"),
        QStringLiteral(R"(CREATE TABLE "ReviewLog" ("pk" INTEGER PRIMARY KEY, "cardKey" TEXT NOT NULL, "timestamp" INTEGER NOT NULL, "resultRaw" TEXT NOT NULL, "responseMs" INTEGER NOT NULL, "contextRaw" TEXT NOT NULL, "card" INTEGER REFERENCES "Card"("pk") ON DELETE CASCADE, "legacyAtReview" INTEGER))"),
        QStringLiteral(R"(CREATE INDEX "ReviewLog_cardKey" ON "ReviewLog"("cardKey"))"),
        QStringLiteral(R"(CREATE INDEX "ReviewLog_timestamp" ON "ReviewLog"("timestamp"))"),
        QStringLiteral(R"(CREATE INDEX "ReviewLog_card" ON "ReviewLog"("card"))"),
        QStringLiteral(R"(CREATE TABLE "Event" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "timestamp" INTEGER NOT NULL, "kindRaw" TEXT NOT NULL, "reason" TEXT, "payload" BLOB NOT NULL))"),
        QStringLiteral(R"(CREATE INDEX "Event_timestamp" ON "Event"("timestamp"))"),
        QStringLiteral(R"(CREATE INDEX "Event_kindRaw" ON "Event"("kindRaw"))"),
        QStringLiteral(R"(CREATE TABLE "SessionTemplate" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "name" TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE "Block" ("pk" INTEGER PRIMARY KEY, "index" INTEGER NOT NULL, "label" TEXT NOT NULL, "activity" TEXT NOT NULL, "kindRaw" TEXT NOT NULL, "minutes" INTEGER NOT NULL, "notes" TEXT, "allowedApps" BLOB NOT NULL, "allowedSites" BLOB NOT NULL, "template" INTEGER REFERENCES "SessionTemplate"("pk") ON DELETE CASCADE))"),
        QStringLiteral(R"(CREATE INDEX "Block_template" ON "Block"("template"))"),
        QStringLiteral(R"(CREATE TABLE "ScheduledSession" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "templateID" TEXT NOT NULL, "scheduledStart" INTEGER NOT NULL, "recurrenceFrequencyRaw" TEXT, "recurrenceWeekdays" BLOB NOT NULL, "recurrenceStart" INTEGER, "recurrenceEnd" INTEGER, "statusRaw" TEXT NOT NULL, "startedAt" INTEGER, "blockProgress" INTEGER NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE "BlockRecord" ("pk" INTEGER PRIMARY KEY, "blockIndex" INTEGER NOT NULL, "activity" TEXT NOT NULL, "plannedMinutes" INTEGER NOT NULL, "actualMinutes" INTEGER NOT NULL, "outcomeRaw" TEXT NOT NULL, "session" INTEGER REFERENCES "ScheduledSession"("pk") ON DELETE CASCADE, "occurrenceID" TEXT, "recordedAt" INTEGER, "kindRaw" TEXT))"),
        QStringLiteral(R"(CREATE INDEX "BlockRecord_session" ON "BlockRecord"("session"))"),
        QStringLiteral(R"(CREATE INDEX "BlockRecord_occurrenceID" ON "BlockRecord"("occurrenceID"))"),
        QStringLiteral(R"(CREATE INDEX "BlockRecord_recordedAt" ON "BlockRecord"("recordedAt"))"),
        QStringLiteral(R"(CREATE TABLE "OccurrenceRecord" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "sessionID" TEXT NOT NULL, "scheduledStart" INTEGER NOT NULL, "mustStartBy" INTEGER, "statusRaw" TEXT NOT NULL, "startedAt" INTEGER, "blockIndex" INTEGER NOT NULL, "blockStartedAt" INTEGER, "pausedAt" INTEGER, "pausedUntil" INTEGER, "pauseReason" TEXT, "resets" INTEGER NOT NULL, "pausedSeconds" REAL NOT NULL, "finishedAt" INTEGER, "nagSkippedAt" INTEGER, "blocksSnapshot" BLOB))"),
        QStringLiteral(R"(CREATE TABLE "DeckDraft" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "title" TEXT NOT NULL, "unitLabel" TEXT NOT NULL, "answerModeRaw" TEXT NOT NULL, "step" INTEGER NOT NULL, "fileData" BLOB, "pasted" TEXT NOT NULL, "attempts" INTEGER NOT NULL, "editingDeckID" TEXT, "updatedAt" INTEGER NOT NULL))"),
    };
    return tables;
}

void createAll(SqliteDatabase& database, const QStringList& own, int version) {
    for (const QString& statement : sharedTables() + own)
        database.exec(statement);
    database.setUserVersion(version);
}

} // namespace

namespace TessilorSchemaV1 {

QStringList ownTables() {
    return {
        QStringLiteral(R"(CREATE TABLE "AppState" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "tierIndex" INTEGER NOT NULL, "nextInterruptAt" INTEGER, "lockClearedAt" INTEGER, "lastBackupAt" INTEGER, "lastHeartbeatAt" INTEGER, "recentlyAskedKeys" BLOB NOT NULL DEFAULT X'5b5d', "sabbathGraceEnds" INTEGER, "sabbathGraceMinutes" INTEGER, "sabbathExceptionDay" INTEGER))"),
        QStringLiteral(R"(CREATE TABLE "AppSettings" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "tierMinutes" BLOB NOT NULL, "penaltyMode" INTEGER NOT NULL, "reminderWindowHours" INTEGER NOT NULL, "reminderUpcomingDays" INTEGER NOT NULL DEFAULT 10, "reminderNotifications" INTEGER NOT NULL DEFAULT 0, "typingIdleSeconds" REAL NOT NULL DEFAULT 4, "waitDuringCalls" INTEGER NOT NULL DEFAULT 1, "questionGapPercent" INTEGER NOT NULL DEFAULT 20, "menuBarIcon" INTEGER NOT NULL DEFAULT 1, "onboardingDone" INTEGER NOT NULL DEFAULT 0, "callPassThroughApps" BLOB NOT NULL, "callApps" BLOB NOT NULL DEFAULT X'5b22636f6d2e6170706c652e4661636554696d65222c2275732e7a6f6f6d2e786f73222c22636f6d2e6d6963726f736f66742e7465616d7332222c22636f6d2e6d6963726f736f66742e7465616d73225d', "videoDeferralRaw" TEXT NOT NULL DEFAULT 'always', "browserApps" BLOB NOT NULL DEFAULT X'5b22636f6d2e62726176652e42726f77736572222c22636f6d2e6170706c652e536166617269222c22636f6d2e676f6f676c652e4368726f6d65222c22636f6d70616e792e74686562726f777365722e42726f77736572225d', "alwaysAllowedApps" BLOB NOT NULL DEFAULT X'5b22636f6d2e6170706c652e64742e58636f6465222c22636f6d2e6170706c652e5465726d696e616c225d', "sabbathMode" INTEGER NOT NULL, "backupReminderDays" INTEGER NOT NULL, "launchAtLogin" INTEGER NOT NULL, "offTimeBlocks" BLOB NOT NULL, "accessibilityExplained" INTEGER NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE "OccurrenceOverride" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "sessionID" TEXT NOT NULL, "originalStart" INTEGER NOT NULL, "newStart" INTEGER, "name" TEXT, "blocksData" BLOB, "removed" INTEGER NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE "Course" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "name" TEXT NOT NULL, "color" TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE "Reminder" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "title" TEXT NOT NULL, "due" INTEGER NOT NULL, "kindRaw" TEXT NOT NULL, "acknowledged" BLOB NOT NULL, "course" INTEGER REFERENCES "Course"("pk") ON DELETE CASCADE))"),
        QStringLiteral(R"(CREATE INDEX "Reminder_course" ON "Reminder"("course"))"),
    };
}

void create(SqliteDatabase& database) {
    createAll(database, ownTables(), version);
}

} // namespace TessilorSchemaV1

namespace TessilorSchemaV2 {

QStringList ownTables() {
    return {
        QStringLiteral(R"(CREATE TABLE "AppState" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "tierIndex" INTEGER NOT NULL, "nextInterruptAt" INTEGER, "lockClearedAt" INTEGER, "lastBackupAt" INTEGER, "lastHeartbeatAt" INTEGER, "recentlyAskedKeys" BLOB NOT NULL DEFAULT X'5b5d', "sabbathGraceEnds" INTEGER, "sabbathGraceMinutes" INTEGER, "sabbathExceptionDay" INTEGER))"),
        QStringLiteral(R"(CREATE TABLE "AppSettings" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "tierMinutes" BLOB NOT NULL, "penaltyMode" INTEGER NOT NULL, "reminderWindowHours" INTEGER NOT NULL, "reminderUpcomingDays" INTEGER NOT NULL DEFAULT 10, "reminderNotifications" INTEGER NOT NULL DEFAULT 0, "typingIdleSeconds" REAL NOT NULL DEFAULT 4, "waitDuringCalls" INTEGER NOT NULL DEFAULT 1, "questionGapPercent" INTEGER NOT NULL DEFAULT 20, "menuBarIcon" INTEGER NOT NULL DEFAULT 1, "onboardingDone" INTEGER NOT NULL DEFAULT 0, "calendarStartHour" INTEGER NOT NULL DEFAULT 7, "semesterStart" INTEGER, "semesterEnd" INTEGER, "callPassThroughApps" BLOB NOT NULL, "callApps" BLOB NOT NULL DEFAULT X'5b22636f6d2e6170706c652e4661636554696d65222c2275732e7a6f6f6d2e786f73222c22636f6d2e6d6963726f736f66742e7465616d7332222c22636f6d2e6d6963726f736f66742e7465616d73225d', "videoDeferralRaw" TEXT NOT NULL DEFAULT 'always', "browserApps" BLOB NOT NULL DEFAULT X'5b22636f6d2e62726176652e42726f77736572222c22636f6d2e6170706c652e536166617269222c22636f6d2e676f6f676c652e4368726f6d65222c22636f6d70616e792e74686562726f777365722e42726f77736572225d', "alwaysAllowedApps" BLOB NOT NULL DEFAULT X'5b22636f6d2e6170706c652e64742e58636f6465222c22636f6d2e6170706c652e5465726d696e616c225d', "sabbathMode" INTEGER NOT NULL, "backupReminderDays" INTEGER NOT NULL, "launchAtLogin" INTEGER NOT NULL, "offTimeBlocks" BLOB NOT NULL, "accessibilityExplained" INTEGER NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE "OccurrenceOverride" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "sessionID" TEXT NOT NULL, "originalStart" INTEGER NOT NULL, "newStart" INTEGER, "name" TEXT, "blocksData" BLOB, "removed" INTEGER NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE "Category" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "shortName" TEXT NOT NULL, "name" TEXT NOT NULL, "color" TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE "Reminder" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "title" TEXT NOT NULL, "due" INTEGER NOT NULL, "kindRaw" TEXT NOT NULL, "acknowledged" BLOB NOT NULL, "category" INTEGER REFERENCES "Category"("pk") ON DELETE CASCADE))"),
        QStringLiteral(R"(CREATE INDEX "Reminder_category" ON "Reminder"("category"))"),
    };
}

void create(SqliteDatabase& database) {
    createAll(database, ownTables(), version);
}

} // namespace TessilorSchemaV2

namespace TessilorSchemaV3 {

QStringList ownTables() {
    return {
        QStringLiteral(R"(CREATE TABLE "AppState" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "tierIndex" INTEGER NOT NULL, "nextInterruptAt" INTEGER, "lockClearedAt" INTEGER, "lastBackupAt" INTEGER, "lastHeartbeatAt" INTEGER, "recentlyAskedKeys" BLOB NOT NULL DEFAULT X'5b5d'))"),
        QStringLiteral(R"(CREATE TABLE "AppSettings" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "tierMinutes" BLOB NOT NULL, "penaltyMode" INTEGER NOT NULL, "reminderWindowHours" INTEGER NOT NULL, "reminderUpcomingDays" INTEGER NOT NULL DEFAULT 10, "reminderNotifications" INTEGER NOT NULL DEFAULT 0, "typingIdleSeconds" REAL NOT NULL DEFAULT 4, "waitDuringCalls" INTEGER NOT NULL DEFAULT 1, "questionGapPercent" INTEGER NOT NULL DEFAULT 20, "menuBarIcon" INTEGER NOT NULL DEFAULT 1, "onboardingDone" INTEGER NOT NULL DEFAULT 0, "calendarStartHour" INTEGER NOT NULL DEFAULT 7, "activePeriodStart" INTEGER, "activePeriodEnd" INTEGER, "callPassThroughApps" BLOB NOT NULL, "callApps" BLOB NOT NULL DEFAULT X'5b22636f6d2e6170706c652e4661636554696d65222c2275732e7a6f6f6d2e786f73222c22636f6d2e6d6963726f736f66742e7465616d7332222c22636f6d2e6d6963726f736f66742e7465616d73225d', "videoDeferralRaw" TEXT NOT NULL DEFAULT 'always', "browserApps" BLOB NOT NULL DEFAULT X'5b22636f6d2e62726176652e42726f77736572222c22636f6d2e6170706c652e536166617269222c22636f6d2e676f6f676c652e4368726f6d65222c22636f6d70616e792e74686562726f777365722e42726f77736572225d', "alwaysAllowedApps" BLOB NOT NULL DEFAULT X'5b22636f6d2e6170706c652e64742e58636f6465222c22636f6d2e6170706c652e5465726d696e616c225d', "sabbathMode" INTEGER NOT NULL, "backupReminderDays" INTEGER NOT NULL, "launchAtLogin" INTEGER NOT NULL, "offTimeBlocks" BLOB NOT NULL, "accessibilityExplained" INTEGER NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE "OccurrenceOverride" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "sessionID" TEXT NOT NULL, "originalStart" INTEGER NOT NULL, "newStart" INTEGER, "name" TEXT, "blocksData" BLOB, "deleted" INTEGER NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE "Category" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "shortName" TEXT NOT NULL, "name" TEXT NOT NULL, "color" TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE "Reminder" ("pk" INTEGER PRIMARY KEY, "id" TEXT NOT NULL UNIQUE, "title" TEXT NOT NULL, "due" INTEGER NOT NULL, "kindRaw" TEXT NOT NULL, "acknowledged" BLOB NOT NULL, "category" INTEGER REFERENCES "Category"("pk") ON DELETE CASCADE, "notes" TEXT, "lockLeadHours" INTEGER))"),
        QStringLiteral(R"(CREATE INDEX "Reminder_category" ON "Reminder"("category"))"),
    };
}

void create(SqliteDatabase& database) {
    createAll(database, ownTables(), version);
}

} // namespace TessilorSchemaV3
