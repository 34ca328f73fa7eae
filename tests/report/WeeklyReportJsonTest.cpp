/*
 * Pins the JSON text of a weekly report: the keys, their order and the form of the values. The
 * tests start from emptyWeek(), build a QJsonObject directly or through StatsView::Export, and
 * encode it with JSONCoding::encoder(). topLevelKeys() reads key order from the encoded bytes,
 * because parsing them into a QJsonObject would sort the keys and hide the order written.
 */
#include "report/StatsView.h"

#include "ReportTestSupport.h"
#include "core/JSONCoding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Must equal the encoded report's keys exactly, so a new key has to be added here at its sorted
// place. The list also drives the default-value loop in the first test.
const QStringList reportKeys{"byActivity",
                             "expiredSessions",
                             "inProgressRight",
                             "inProgressWrong",
                             "legacyRight",
                             "legacyWrong",
                             "locksFirstTry",
                             "locksTotal",
                             "log",
                             "minutesMissed",
                             "missedByActivity",
                             "mostMissed",
                             "nagResets",
                             "notRunning",
                             "offTimeCount",
                             "offTimeMinutes",
                             "overriddenSessions",
                             "overrides",
                             "pauses",
                             "sabbathExceptions",
                             "sabbathGraceMinutes",
                             "sessionsDone",
                             "skips",
                             "studyMinutes",
                             "weekEnd",
                             "weekStart"};

// Sets just the two bounds; the first test relies on the other fields defaulting to zero or empty.
// The end is the following Monday's midnight, the instant the next week starts.
WeeklyReport emptyWeek() {
    WeeklyReport report;
    report.weekStart = local(2025, 3, 24);
    report.weekEnd = local(2025, 3, 31);
    return report;
}

QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The keys of the object that `bytes` opens with, in the order written.
QStringList topLevelKeys(const QByteArray& bytes) {
    QStringList keys;
    int depth = 0;
    bool inString = false;
    QString current;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // String bytes are consumed before the structural checks, so the colons in a time such as
        // 23:00:00 or an escaped quote cannot be taken for syntax.
        if (inString) {
            if (c == '\\')
                current += QLatin1Char(bytes[++i]);
            else if (c == '"')
                inString = false;
            else
                current += QLatin1Char(c);
            continue;
        }
        if (c == '"') {
            inString = true;
            current.clear();
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ':' && depth == 1) {
            // A colon at depth 1 follows a key, which `current` still holds. String values land in
            // `current` too, but the next opening quote clears them. For {"a":{"b":1}} the result
            // is just "a".
            keys.append(current);
        }
    }
    return keys;
}

TEST(WeeklyReportJson, AnEmptyWeekWritesEveryKeyInSortedOrder) {
    const QByteArray bytes =
        JSONCoding::encoder().encode(StatsView::Export{emptyWeek(), {}}.toJson());
    EXPECT_EQ(topLevelKeys(bytes), QStringList{"report"});

    // The report's own keys sit at depth 2 in the export, so it is taken out and encoded alone to
    // bring them to depth 1.
    const QJsonObject report = QJsonDocument::fromJson(bytes).object()["report"].toObject();
    const QByteArray reportBytes = JSONCoding::encoder().encode(report);
    EXPECT_EQ(topLevelKeys(reportBytes), reportKeys);
    // The same order whether keys compare by code point or ignoring case.
    QStringList caseless = reportKeys;
    std::sort(caseless.begin(), caseless.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(caseless, reportKeys);

    for (const QString& key : reportKeys) {
        SCOPED_TRACE(key.toStdString());
        const QJsonValue value = report[key];
        // A key missing from the report fails here as well, since an undefined value is neither a
        // string, an array nor 0.
        if (key.startsWith("week"))
            EXPECT_TRUE(value.isString());
        else if (value.isArray())
            EXPECT_TRUE(value.toArray().isEmpty());
        else
            EXPECT_EQ(value.toVariant(), QVariant(qlonglong(0)));
    }
    // Clocks go forward on March 30, so the first midnight is one hour ahead of UTC and the second
    // two hours ahead. The week lasts 167 hours.
    EXPECT_EQ(report["weekStart"].toString(), "2025-03-23T23:00:00Z");
    EXPECT_EQ(report["weekEnd"].toString(), "2025-03-30T22:00:00Z");
}

TEST(WeeklyReportJson, AComparedWeekIsWrittenBeforeTheReport) {
    WeeklyReport before = emptyWeek();
    before.weekStart = local(2025, 3, 17);
    before.weekEnd = local(2025, 3, 24);
    const QByteArray bytes =
        JSONCoding::encoder().encode(StatsView::Export{emptyWeek(), before}.toJson());
    EXPECT_EQ(topLevelKeys(bytes), (QStringList{"comparedWith", "report"}));
    // The two weeks have different bounds, so writing the current week under comparedWith would
    // fail here.
    EXPECT_EQ(QJsonDocument::fromJson(bytes).object()["comparedWith"].toObject(), before.toJson());
    EXPECT_FALSE(bytes.contains("null"));
}

TEST(WeeklyReportJson, WritesNestedRecordsWithTheirValueForms) {
    WeeklyReport report = emptyWeek();
    report.studyMinutes = 9'007'199'254'740'993; // beyond a double's integers
    report.byActivity = {{"Greek/Latin", 50, 60}};
    report.missedByActivity = {{"Latin", 10, 0}};
    report.sabbathGraceMinutes = {5, 60, 60};
    report.notRunning = {{utc(2025, 3, 25, 6, 0, 0), utc(2025, 3, 25, 7, 30, 0)}};
    report.log = {{"Pause", utc(2025, 3, 26, 8, 15, 0), ""}};
    // The first entry has no font and must lose its promptFont key, while the empty log detail
    // above must stay as an empty string.
    report.mostMissed = {{"amo", "Latin", std::nullopt, 0.425}, {"λόγος", "Greek", "SBL Greek", 1}};
    const QJsonObject json = report.toJson();

    EXPECT_EQ(compact(json["byActivity"].toArray()[0].toObject()),
              R"({"activity":"Greek/Latin","done":50,"planned":60})");
    EXPECT_EQ(compact(json["notRunning"].toArray()[0].toObject()),
              R"({"from":"2025-03-25T06:00:00Z","to":"2025-03-25T07:30:00Z"})");
    EXPECT_EQ(compact(json["log"].toArray()[0].toObject()),
              R"({"at":"2025-03-26T08:15:00Z","detail":"","title":"Pause"})");
    EXPECT_EQ(compact(json["mostMissed"].toArray()[0].toObject()),
              R"({"deckName":"Latin","prompt":"amo","ratio":0.425})");
    EXPECT_EQ(compact(json["mostMissed"].toArray()[1].toObject()),
              R"({"deckName":"Greek","prompt":"λόγος","promptFont":"SBL Greek","ratio":1})");
    EXPECT_EQ(json["sabbathGraceMinutes"].toArray(), (QJsonArray{5, 60, 60}));

    // Integers stay integers and slashes stay unescaped in the shared encoder's output.
    const QByteArray bytes = JSONCoding::encoder().encode(json);
    // This is 2^53 + 1. Passed through a double it would end in 992, so the exact digits show that
    // it stayed an integer.
    EXPECT_TRUE(bytes.contains("\"studyMinutes\": 9007199254740993"));
    EXPECT_TRUE(bytes.contains("\"Greek/Latin\""));
}

} // namespace
