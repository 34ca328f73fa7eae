#include "formats/RemindersFile.h"
#include "core/DecodingError.h"
#include "core/JSONCoding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject json(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

QDateTime utc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

const QString bioCategory =
    QStringLiteral(R"({"id": "bio", "shortName": "BIO", "name": "Biology", "color": "#397097"})");

// A file with one category and a reminder whose fields are given as JSON text.
QString fileWithReminder(const QString& reminderFields) {
    return QStringLiteral(R"({"version": 1, "categories": [%1], "reminders": [{%2}]})")
        .arg(bioCategory, reminderFields);
}

const QString quizFields = QStringLiteral(
    R"("id": "r1", "title": "Quiz 1", "due": "2026-10-05T23:59:00Z", "kind": "quiz")");

RemindersFile::Reminder reminderOf(const QString& fields) {
    return RemindersFile::fromJson(json(fileWithReminder(fields))).reminders.value(0);
}

QString failureOf(const QString& text) {
    try {
        RemindersFile::fromJson(json(text));
    } catch (const DecodingError& error) {
        return error.codingPath() + ": " + error.description();
    }
    return QStringLiteral("no failure");
}

RemindersFile sampleFile() {
    RemindersFile file;
    file.categories = {{"bio", "BIO", "Biology", "#397097"}, {"chem", "", "Chemistry", "#zzz"}};
    file.reminders = {
        {"r1", "bio", "Quiz 1", utc(2026, 10, 6, 4, 59), ReminderKind::quiz, std::nullopt,
         std::nullopt},
        {"r2", "chem", "Lab report", utc(2026, 11, 1, 12, 0), ReminderKind::paper,
         QStringLiteral("Two pages"), 48},
    };
    return file;
}

} // namespace

TEST(RemindersFileTest, AFileSurvivesTheSharedEncoderWithOnlyTheCurrentKeys) {
    const RemindersFile file = sampleFile();
    const QByteArray bytes = JSONCoding::encoder().encode(file.toJson());
    const QJsonObject written = JSONCoding::decoder().parse(bytes).toObject();
    EXPECT_EQ(RemindersFile::fromJson(written), file);
    EXPECT_EQ(written.keys(), (QStringList{"categories", "reminders", "version"}));
    EXPECT_EQ(written.value("reminders").toArray().at(0).toObject().keys(),
              (QStringList{"categoryId", "due", "id", "kind", "title"}));
    EXPECT_EQ(written.value("reminders").toArray().at(1).toObject().keys(),
              (QStringList{"categoryId", "due", "id", "kind", "lockLeadHours", "notes", "title"}));
    EXPECT_EQ(written.value("categories").toArray().at(1).toObject().keys(),
              (QStringList{"color", "id", "name", "shortName"}));
}

TEST(RemindersFileTest, TheFormerNamesReadAsTheCurrentOnes) {
    const RemindersFile current = RemindersFile::fromJson(
        json(fileWithReminder(QStringLiteral(R"("categoryId": "bio", )") + quizFields)));
    const RemindersFile former = RemindersFile::fromJson(json(
        QStringLiteral(R"({"version": 1, "courses": [%1], "reminders": [{"courseId": "bio", %2}]})")
            .arg(bioCategory, quizFields)));
    EXPECT_EQ(former, current);
    EXPECT_EQ(former.categories.size(), 1);
    const QJsonObject written = former.toJson();
    EXPECT_TRUE(written.contains("categories"));
    EXPECT_FALSE(written.contains("courses"));
    EXPECT_FALSE(written.value("reminders").toArray().at(0).toObject().contains("courseId"));
}

TEST(RemindersFileTest, CategoriesComeFromTheFirstListThatIsThere) {
    const struct {
        const char* lists;
        qsizetype count;
    } cases[] = {
        {R"("categories": [], "courses": [%1],)", 0},
        {R"("categories": null, "courses": [%1],)", 1},
        {R"("courses": [%1, %1],)", 2},
        {"", 0},
    };
    for (const auto& c : cases) {
        const QString text = QStringLiteral(R"({"version": 1, )") +
                             QString::fromUtf8(c.lists).replace("%1", bioCategory) +
                             QStringLiteral(R"( "reminders": []})");
        EXPECT_EQ(RemindersFile::fromJson(json(text)).categories.size(), c.count) << c.lists;
    }
}

TEST(RemindersFileTest, AReminderTakesItsCategoryFromEitherName) {
    const struct {
        const char* fields;
        const char* categoryId;
    } cases[] = {
        {R"("categoryId": "bio", "courseId": "chem",)", "bio"},
        {R"("categoryId": null, "courseId": "chem",)", "chem"},
        {R"("courseId": "chem",)", "chem"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reminderOf(QString::fromUtf8(c.fields) + quizFields).categoryId, c.categoryId)
            << c.fields;
}

TEST(RemindersFileTest, ACategoryWithoutAShortNameIsShortNamedByItsId) {
    const auto shortNameOf = [](const QString& category) {
        return RemindersFile::fromJson(
                   json(QStringLiteral(R"({"version": 1, "categories": [%1], "reminders": []})")
                            .arg(category)))
            .categories.value(0)
            .shortName;
    };
    EXPECT_EQ(shortNameOf(R"({"id": "bio", "name": "Biology", "color": "#397097"})"), "bio");
    EXPECT_EQ(shortNameOf(R"({"id": "bio", "shortName": null, "name": "B", "color": "x"})"), "bio");
    EXPECT_EQ(shortNameOf(R"({"id": "bio", "shortName": "", "name": "B", "color": "x"})"), "");
    RemindersFile::Category written{"bio", "bio", "Biology", "#397097"};
    EXPECT_TRUE(written.toJson().contains("shortName"));
}

TEST(RemindersFileTest, OptionalFieldsAreReadAsAbsentWhenNull) {
    const RemindersFile::Reminder reminder = reminderOf(
        QStringLiteral(R"("categoryId": "bio", "notes": null, "lockLeadHours": null, )") +
        quizFields);
    EXPECT_FALSE(reminder.notes);
    EXPECT_FALSE(reminder.lockLeadHours);
    EXPECT_FALSE(reminder.toJson().contains("lockLeadHours"));
    EXPECT_FALSE(reminder.toJson().contains("notes"));
}

TEST(RemindersFileTest, AnOffsetDateIsReadAsItsInstantAndWrittenInUtc) {
    const RemindersFile::Reminder reminder = reminderOf(QStringLiteral(
        R"("id": "r", "categoryId": "bio", "title": "T", "due": "2026-10-05T23:59:00-05:00", "kind": "exam")"));
    EXPECT_EQ(reminder.due, utc(2026, 10, 6, 4, 59));
    EXPECT_EQ(reminder.toJson().value("due"), "2026-10-06T04:59:00Z");
}

TEST(RemindersFileTest, ReadingStopsAtTheFirstFaultInKeyOrder) {
    const QString base = QStringLiteral(R"({"version": 1, "categories": [], "reminders": [{%1}]})");
    const struct {
        QString text;
        QString failure;
    } cases[] = {
        {base.arg(R"("id": "r", "title": "T", "due": "2026-10-05T23:59:00Z", "kind": "quiz")"),
         "reminders[0].categoryId: reminder needs a categoryId"},
        {base.arg(R"("id": "r", "due": "2026-10-05T23:59:00Z", "kind": "quiz")"),
         "reminders[0].title: The key \"title\" is missing."},
        {base.arg(R"("title": "T", "kind": "quiz", "categoryId": "bio")"),
         "reminders[0].id: The key \"id\" is missing."},
        {base.arg(
             R"("id": "r", "title": "T", "due": "2026-10-05", "kind": "quiz", "categoryId": "b")"),
         "reminders[0].due: Expected a date like 2025-03-09T14:05:00Z."},
        {base.arg(
             R"("id": "r", "title": "T", "due": "2026-10-05T23:59:00Z", "kind": "assignment", "categoryId": "b")"),
         "reminders[0].kind: \"assignment\" is not one of the accepted values."},
        {base.arg(
             R"("id": "r", "title": "T", "due": "2026-10-05T23:59:00Z", "kind": "Quiz", "categoryId": "b")"),
         "reminders[0].kind: \"Quiz\" is not one of the accepted values."},
        {base.arg(
             R"("id": "r", "title": "T", "due": "2026-10-05T23:59:00Z", "kind": "quiz", "lockLeadHours": 36.5, "categoryId": "b")"),
         "reminders[0].lockLeadHours: Expected a whole number."},
        {R"({"version": 1, "categories": [{"id": "c", "color": "#fff", "shortName": "C"}], "reminders": []})",
         "categories[0].name: The key \"name\" is missing."},
        {R"({"version": 1, "categories": []})", "reminders: The key \"reminders\" is missing."},
        {R"({"categories": [], "reminders": []})", "version: The key \"version\" is missing."},
        {R"({"version": 1, "courses": {}, "reminders": []})", "courses: Expected an array."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(c.text).toStdString(), c.failure.toStdString()) << c.text.toStdString();
}
