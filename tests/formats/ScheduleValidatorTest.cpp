#include "formats/ScheduleValidator.h"
#include "formats/QtPrinters.h"
#include "core/Calendar.h"
#include "core/FixedFormat.h"
#include "core/JSONCoding.h"
#include "schedule/ScheduleDraft.h"

#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const Calendar newYork(QTimeZone("America/New_York"));
const QDateTime now(QDate(2026, 8, 1), QTime(12, 0), Qt::UTC);

QDateTime utc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

ImportValidation<ScheduleFile> check(const QString& text, bool sabbathMode = false) {
    return ScheduleValidator::validate(text, sabbathMode, newYork, now);
}

// Each problem as "location | message", for readable comparisons.
Lines problemsOf(const ImportValidation<ScheduleFile>& validation) {
    Lines lines;
    for (const ImportProblem& problem : validation.problems)
        lines.push_back((problem.location + " | " + problem.message).toStdString());
    return lines;
}

// A template "t" of one 60-minute work block.
const QString hourTemplate = QStringLiteral(
    R"({"id": "t", "name": "Hour", "blocks": [{"label": "Read", "activity": "History", "kind": "work", "minutes": 60}]})");

QString fileOf(const QString& templates, const QString& sessions) {
    return QStringLiteral(R"({"version": 1, "templates": [%1], "sessions": [%2]})")
        .arg(templates, sessions);
}

// A session of template "t" with the given id, start and further keys.
QString sessionOf(const QString& id, const QString& start, const QString& more = {}) {
    return QStringLiteral(R"({"id": "%1", "templateId": "t", "scheduledStart": "%2"%3})")
        .arg(id, start, more.isEmpty() ? QString() : QStringLiteral(", ") + more);
}

// The problems of a file of `hourTemplate` and the one session given.
Lines sessionProblems(const QString& session, bool sabbathMode = false) {
    return problemsOf(check(fileOf(hourTemplate, session), sabbathMode));
}

// The problems of a file with the one template given and no sessions.
Lines templateProblems(const QString& sessionTemplate) {
    return problemsOf(check(fileOf(sessionTemplate, "")));
}

} // namespace

TEST(ScheduleValidatorTest, AGoodFileIsBuiltWithItsDefaultsFilledIn) {
    const QString templates = QStringLiteral(R"(
        {"id": " evening ", "name": " Evening ", "blocks": [
            {"label": "Problems", "activity": " Calculus", "kind": "work", "minutes": "45",
             "notes": "bring notes", "allowedApps": ["org.gnome.Evince", 3], "allowedSites": []},
            {"kind": "rest", "minutes": 10.0}]},
        {"id": "morning", "name": "Morning", "blocks": [
            {"label": "Read", "activity": "History", "minutes": 30, "allowedSites": "x"}]})");
    const QString sessions = QStringLiteral(R"(
        {"templateId": "evening", "start": "2026-10-02T19:00:00-04:00"},
        {"id": "weekly", "templateId": "morning", "scheduledStart": "2026-10-05T08:00",
         "recurrence": {"freq": "weekly", "byWeekday": ["MO", "we"], "until": "2026-12-18"}},
        {"id": "once", "templateId": " morning", "scheduledStart": "2026-11-01T09:00:00Z",
         "recurrence": {"freq": "once", "byWeekday": "nonsense"}},
        {"id": "plain", "templateId": "morning", "scheduledStart": "2026-11-02T09:00:00Z",
         "recurrence": null})");
    const ImportValidation<ScheduleFile> validation =
        check("Here is your schedule:\n```json\n" + fileOf(templates, sessions) + "\n```");
    ASSERT_EQ(problemsOf(validation), Lines{});
    EXPECT_EQ(validation.summary.toStdString(), "2 templates · 4 sessions");
    ASSERT_TRUE(validation.passed());

    ScheduleFile expected;
    expected.templates = {
        {"evening",
         "Evening",
         {{"Problems", " Calculus", BlockKind::work, 45, QStringLiteral("bring notes"),
           QStringList{"org.gnome.Evince"}, QStringList{}},
          {"Rest", "", BlockKind::rest, 10, std::nullopt, std::nullopt, std::nullopt}}},
        {"morning",
         "Morning",
         {{"Read", "History", BlockKind::work, 30, std::nullopt, std::nullopt, std::nullopt}}},
    };
    expected.sessions = {
        {"session-1", "evening", utc(2026, 10, 2, 23, 0), std::nullopt},
        // Local times without a zone are the calendar's; the rule starts at
        // the start of the session's day.
        {"weekly", "morning", utc(2026, 10, 5, 12, 0),
         ScheduleFile::Recurrence{RecurrenceFrequency::weekly,
                                  QList<Weekday>{Weekday::monday, Weekday::wednesday},
                                  utc(2026, 10, 5, 4, 0), utc(2026, 12, 18, 5, 0)}},
        {"once", "morning", utc(2026, 11, 1, 9, 0), std::nullopt},
        {"plain", "morning", utc(2026, 11, 2, 9, 0), std::nullopt},
    };
    EXPECT_EQ(*validation.file, expected);
    // The built file is a file the strict reader takes back unchanged.
    const QByteArray bytes = JSONCoding::encoder().encode(validation.file->toJson());
    EXPECT_EQ(ScheduleFile::fromJson(JSONCoding::decoder().parse(bytes)), expected);
}

TEST(ScheduleValidatorTest, TemplateAndBlockProblems) {
    const struct {
        QString sessionTemplate;
        Lines problems;
    } cases[] = {
        {R"("t")", {"Template 1 | not an object"}},
        {R"({"id": " ", "name": "", "blocks": []})",
         {"Template 1 | \"id\" is missing", "Template 1 | \"name\" is empty",
          "Template 1 | \"blocks\" is empty · a template needs at least one block"}},
        {R"({"id": "t", "name": "T", "blocks": {}})",
         {"Template 1 | \"blocks\" is empty · a template needs at least one block"}},
        {R"({"id": "t", "name": "T", "blocks": [1, {"kind": "break", "minutes": 0}]})",
         {"Template 1 block 1 | not an object",
          "Template 1 block 2 | \"kind\": \"break\" · must be \"work\" or \"rest\""}},
        {R"({"id": "t", "name": "T", "blocks": [{"kind": "Work", "minutes": 5}]})",
         {"Template 1 block 1 | \"kind\": \"Work\" · must be \"work\" or \"rest\""}},
        // A rest block is labelled Rest and needs no activity.
        {R"({"id": "t", "name": "T", "blocks": [{"kind": "rest", "minutes": 5}]})", {}},
        {R"({"id": "t", "name": "T", "blocks": [{"kind": "rest", "label": " ", "minutes": 5}]})",
         {"Template 1 block 1 | \"label\" is empty"}},
        {R"({"id": "t", "name": "T", "blocks": [{"minutes": 5, "activity": " "}]})",
         {"Template 1 block 1 | \"label\" is empty",
          "Template 1 block 1 | \"activity\" is empty · a work block names the subject it "
          "counts toward"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(templateProblems(c.sessionTemplate), c.problems)
            << c.sessionTemplate.toStdString();

    const auto minutesProblem = [](const QString& minutes) {
        const QString block = QStringLiteral(R"({"id": "t", "name": "T", "blocks": [{"kind":
            "rest"%1}]})")
                                  .arg(minutes.isEmpty() ? QString() : ", \"minutes\": " + minutes);
        const Lines problems = templateProblems(block);
        return problems.empty() ? std::string() : problems.front();
    };
    const std::string prefix = "Template 1 block 1 | \"minutes\": ";
    const std::string suffix = " · must be a whole number above zero";
    EXPECT_EQ(minutesProblem(""), prefix + "\"missing\"" + suffix);
    EXPECT_EQ(minutesProblem("0"), prefix + "0" + suffix);
    EXPECT_EQ(minutesProblem("-5"), prefix + "-5" + suffix);
    EXPECT_EQ(minutesProblem("2.5"), prefix + "2.5" + suffix);
    EXPECT_EQ(minutesProblem("\"ten\""), prefix + "\"ten\"" + suffix);
    EXPECT_EQ(minutesProblem("null"), prefix + "null" + suffix);
    EXPECT_EQ(minutesProblem("\" 45 \""), "");
}

TEST(ScheduleValidatorTest, TemplateIdsAreUniqueAndKnownToTheirSessions) {
    const QString templates = QStringLiteral(
        R"({"id": "zeta", "name": "Z", "blocks": []}, {"id": "alpha", "name": "A", "blocks": []},
           {"id": "zeta", "name": "Z2", "blocks": []})");
    const QString sessions = QStringLiteral(
        R"({"id": "a", "templateId": "zeta", "scheduledStart": "2026-10-02T19:00:00Z"},
           {"id": "b", "templateId": "beta", "scheduledStart": "2026-10-03T19:00:00Z"},
           {"id": "c", "scheduledStart": "2026-10-04T19:00:00Z"})");
    const ImportValidation<ScheduleFile> validation = check(fileOf(templates, sessions));
    const std::string noBlocks = "\"blocks\" is empty · a template needs at least one block";
    EXPECT_EQ(problemsOf(validation),
              (Lines{"Template 1 | " + noBlocks, "Template 2 | " + noBlocks,
                     "Template 3 | \"id\": \"zeta\" is already used by another template",
                     "Template 3 | " + noBlocks,
                     // A template that failed is still known by its id.
                     "Session 2 | \"templateId\": \"beta\" · no such template; ids are alpha, zeta",
                     "Session 3 | \"templateId\" is missing"}));
    EXPECT_EQ(validation.summary.toStdString(), "0 templates · 3 sessions");
    EXPECT_FALSE(validation.file);
}

TEST(ScheduleValidatorTest, SessionProblems) {
    const std::string isoHint = " · must be an ISO 8601 date and time such as "
                                "\"2026-10-02T19:00:00-05:00\"";
    const std::string notADay =
        "Session 1 | \"recurrence.byWeekday\" has a value that is not a day, 1 = Sunday to 7 = "
        "Saturday";
    const std::string noDays = "Session 1 | \"recurrence.byWeekday\" is missing · a weekly "
                               "session lists its days, 1 = Sunday to 7 = Saturday";
    const struct {
        QString session;
        Lines problems;
    } cases[] = {
        {R"([])", {"Session 1 | not an object"}},
        {R"({"templateId": "t"})", {"Session 1 | \"scheduledStart\": \"missing\"" + isoHint}},
        {R"({"templateId": "t", "scheduledStart": "Friday 7pm", "start": "2026-10-02"})",
         {"Session 1 | \"scheduledStart\": \"Friday 7pm\"" + isoHint}},
        {R"({"templateId": "t", "scheduledStart": 1790000000})",
         {"Session 1 | \"scheduledStart\": 1790000000" + isoHint}},
        {sessionOf("s", "2026-10-02T19:00:00Z", R"("recurrence": "weekly")"),
         {"Session 1 | \"recurrence\" must be an object with freq, byWeekday, start and end"}},
        // An unknown frequency is judged as weekly, without the missing-days problem.
        {sessionOf("s", "2026-10-02T19:00:00Z", R"("recurrence": {"freq": "monthly"})"),
         {"Session 1 | \"recurrence.freq\": \"monthly\" · must be \"daily\" or \"weekly\""}},
        {sessionOf("s", "2026-10-02T19:00:00Z", R"("recurrence": {"freq": 7})"),
         {"Session 1 | \"recurrence.freq\": \"\" · must be \"daily\" or \"weekly\""}},
        {sessionOf("s", "2026-10-02T19:00:00Z", R"("recurrence": {"freq": "weekly"})"), {noDays}},
        {sessionOf("s", "2026-10-02T19:00:00Z",
                   R"("recurrence": {"freq": "weekly", "byWeekday": [2, "x"]})"),
         {notADay}},
        {sessionOf("s", "2026-10-02T19:00:00Z",
                   R"("recurrence": {"freq": "weekly", "byWeekday": [0, 8]})"),
         {noDays, notADay}},
        {sessionOf("s", "2026-10-02T19:00:00Z",
                   R"("recurrence": {"freq": "daily", "end": "soon", "start": "x"})"),
         {"Session 1 | \"recurrence.end\": \"soon\" · not an ISO 8601 date"}},
        {sessionOf("s", "2026-10-02T19:00:00Z",
                   R"("recurrence": {"freq": "daily", "until": false})"),
         {"Session 1 | \"recurrence.end\": false · not an ISO 8601 date"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sessionProblems(c.session), c.problems) << c.session.toStdString();

    const QString twice =
        sessionOf("s", "2026-10-02T19:00:00Z") + ", " + sessionOf(" s ", "2026-10-09T19:00:00Z");
    EXPECT_EQ(sessionProblems(twice),
              Lines{"Session 2 | \"id\": \"s\" is already used by another session"});
}

TEST(ScheduleValidatorTest, TopLevelProblems) {
    const struct {
        QString text;
        Lines problems;
        std::string summary;
    } cases[] = {
        {"  \n", {"Top level | Nothing to check yet · paste the JSON the AI returned"}, ""},
        {R"({"version": "1", "templates": [], "sessions": []})",
         {"Top level | \"version\": \"1\" · must be 1"},
         "0 templates · 0 sessions"},
        {R"({"version": 1.0, "sessions": []})",
         {"Top level | \"templates\" is missing · the file needs a list of session templates"},
         "0 templates · 0 sessions"},
        // Without sessions the count of what was built stops at the templates.
        {fileOf(hourTemplate, "").replace(R"("sessions": [])", R"("sessions": {})"),
         {"Top level | \"sessions\" is missing · the file needs a list of sessions"},
         "1 template · 0 sessions"},
    };
    for (const auto& c : cases) {
        const ImportValidation<ScheduleFile> validation = check(c.text);
        EXPECT_EQ(problemsOf(validation), c.problems) << c.text.toStdString();
        EXPECT_EQ(validation.summary.toStdString(), c.summary) << c.text.toStdString();
        EXPECT_FALSE(validation.file);
    }

    const ImportValidation<ScheduleFile> empty = check(R"({"templates": [], "sessions": []})");
    EXPECT_TRUE(empty.passed());
    EXPECT_EQ(empty.file, (ScheduleFile{1, {}, {}}));
}

TEST(ScheduleValidatorTest, SabbathModeKeepsSessionsOffSundays) {
    const std::string daily = "Session 1 | \"recurrence.freq\": daily lands on Sundays and "
                              "Sabbath mode is on · use weekly with the six other days";
    const struct {
        QString session;
        Lines problems;
    } cases[] = {
        {sessionOf("s", "2026-10-05T19:00:00Z",
                   R"("recurrence": {"freq": "weekly", "byWeekday": [1, 4]})"),
         {"Session 1 | \"recurrence.byWeekday\" includes Sunday and Sabbath mode is on"}},
        {sessionOf("s", "2026-10-05T19:00:00Z", R"("recurrence": {"freq": "daily"})"), {daily}},
        // Sunday in New York, though Monday in UTC.
        {sessionOf("s", "2026-10-05T01:00:00Z"),
         {"Session 1 | \"scheduledStart\": \"2026-10-05T01:00:00Z\" · falls on a Sunday and "
          "Sabbath mode is on"}},
        {sessionOf("s", "2026-10-05T19:00:00Z"), {}},
        // A weekly rule on weekdays passes though its own start is a Sunday.
        {sessionOf("s", "2026-10-04T19:00:00Z",
                   R"("recurrence": {"freq": "weekly", "byWeekday": [2, 3]})"),
         {}},
        // An invalid frequency is not judged by the Sabbath rule.
        {sessionOf("s", "2026-10-05T19:00:00Z",
                   R"("recurrence": {"freq": "monthly", "byWeekday": [1]})"),
         {"Session 1 | \"recurrence.freq\": \"monthly\" · must be \"daily\" or \"weekly\""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sessionProblems(c.session, true), c.problems) << c.session.toStdString();
        if (!c.session.contains("monthly")) {
            EXPECT_EQ(sessionProblems(c.session, false), Lines{}) << c.session.toStdString();
        }
    }
}

TEST(ScheduleValidatorTest, SessionsOfTheFileThatOverlapAreReportedOncePerPair) {
    const std::string fix = " · change a start time or shorten one";
    const struct {
        QString sessions;
        Lines problems;
    } cases[] = {
        // Listed later but earlier in time: the location is the first in file
        // order, the date the earlier occurrence's.
        {sessionOf("late", "2026-10-02T23:30:00Z") + ", " +
             sessionOf("early", "2026-10-02T23:00:00Z"),
         {"Session 1 | overlaps Session 2 on Fri, Oct 2 7:00 PM" + fix}},
        {sessionOf("a", "2026-10-02T23:00:00Z") + ", " + sessionOf("b", "2026-10-03T00:00:00Z"),
         {}},
        // A daily and a weekly session at the same hour: once, not once a week.
        {sessionOf("d", "2026-10-05T13:00:00Z",
                   R"("recurrence": {"freq": "daily", "start": "2026-10-05T00:00:00Z"})") +
             ", " +
             sessionOf("w", "2026-10-07T13:00:00Z",
                       R"("recurrence": {"freq": "weekly", "byWeekday": [4]})"),
         {"Session 1 | overlaps Session 2 on Wed, Oct 7 9:00 AM" + fix}},
        // Pairs are told apart by their sessions, whatever the ids hold: "a+b"
        // with "c" and "a" with "b+c" are two pairs.
        {sessionOf("a+b", "2026-10-05T13:00:00Z") + ", " + sessionOf("c", "2026-10-05T13:30:00Z") +
             ", " + sessionOf("a", "2026-10-06T13:00:00Z") + ", " +
             sessionOf("b+c", "2026-10-06T13:30:00Z"),
         {"Session 1 | overlaps Session 2 on Mon, Oct 5 9:00 AM" + fix,
          "Session 3 | overlaps Session 4 on Tue, Oct 6 9:00 AM" + fix}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(problemsOf(check(fileOf(hourTemplate, c.sessions))), c.problems)
            << c.sessions.toStdString();

    // A session whose occurrences overlap each other is a pair of itself.
    const QString long_ = QStringLiteral(
        R"({"id": "t", "name": "Long", "blocks": [{"label": "L", "activity": "A", "minutes": 1500}]})");
    EXPECT_EQ(problemsOf(check(fileOf(long_, sessionOf("s", "2026-10-05T13:00:00Z",
                                                       R"("recurrence": {"freq": "daily"})")))),
              Lines{"Session 1 | overlaps Session 1 on Mon, Oct 5 9:00 AM" + fix});

    // Overlaps are looked for only in a file free of other problems.
    const QString withProblem =
        sessionOf("a", "2026-10-02T23:00:00Z") + ", " + sessionOf("a", "2026-10-02T23:30:00Z");
    EXPECT_EQ(problemsOf(check(fileOf(hourTemplate, withProblem))),
              Lines{"Session 2 | \"id\": \"a\" is already used by another session"});
}

// The report equals the first collision of each pair of sessions in the
// draft's own list, also where long blocks make a great many occurrences
// overlap.
TEST(ScheduleValidatorTest, OverlapsMatchTheDraftsFirstCollisionOfEachPair) {
    ScheduleFile file;
    const qint64 lengths[] = {50, 200, 4000, 30000};
    for (int t = 0; t < 4; ++t)
        file.templates.append(
            {QStringLiteral("t%1").arg(t),
             QStringLiteral("T"),
             {{"L", "A", BlockKind::work, lengths[t], std::nullopt, std::nullopt, std::nullopt}}});
    for (int s = 0; s < 24; ++s) {
        ScheduleFile::Session session{
            QStringLiteral("s%1").arg(s, 2, 10, QLatin1Char('0')), QStringLiteral("t%1").arg(s % 4),
            utc(2026, 10, 1 + s % 9, 8 + (s * 7) % 13, (s * 11) % 60), std::nullopt};
        if (s % 3 != 0)
            session.recurrence = ScheduleFile::Recurrence{
                s % 2 ? RecurrenceFrequency::daily : RecurrenceFrequency::weekly,
                QList<Weekday>{Weekday(1 + s % 7), Weekday(1 + (s + 3) % 7)},
                session.scheduledStart, utc(2027, 1 + s % 5, 1, 0, 0)};
        file.sessions.append(session);
    }
    // Listed in reverse, so file positions differ from the order of starts.
    std::reverse(file.sessions.begin(), file.sessions.end());

    ScheduleDraft draft(newYork);
    draft.merge(file);
    QDateTime earliest = file.sessions[0].scheduledStart;
    for (const ScheduleFile::Session& s : file.sessions)
        earliest = std::min(earliest, s.scheduledStart);
    const auto positionOf = [&](const QString& id) {
        for (qsizetype i = 0; i < file.sessions.size(); ++i)
            if (file.sessions[i].id == id)
                return i + 1;
        return qsizetype(0);
    };
    Lines expected;
    QSet<QString> seen;
    for (const ScheduleDraft::Collision& c : draft.collisions(draft.window(earliest))) {
        const QString a = c.first.occurrence.sessionID;
        const QString b = c.second.occurrence.sessionID;
        const QString key = a < b ? a + '\n' + b : b + '\n' + a;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const qsizetype p = positionOf(a);
        const qsizetype q = positionOf(b);
        expected.push_back(QStringLiteral("Session %1 | overlaps Session %2 on %3 · change a "
                                          "start time or shorten one")
                               .arg(std::min(p, q))
                               .arg(std::max(p, q))
                               .arg(FixedFormat::format(c.first.occurrence.scheduledStart, newYork,
                                                        u"EEE, MMM d h:mm a"))
                               .toStdString());
    }
    ASSERT_GT(expected.size(), 100u);
    const QString text = QString::fromUtf8(QJsonDocument(file.toJson()).toJson());
    EXPECT_EQ(problemsOf(check(text)), expected);
}

TEST(ScheduleValidatorTest, SummaryCountsInTheSingularAndPlural) {
    EXPECT_EQ(ScheduleValidator::summary(1, 1).toStdString(), "1 template · 1 session");
    EXPECT_EQ(ScheduleValidator::summary(2, 0).toStdString(), "2 templates · 0 sessions");
}
