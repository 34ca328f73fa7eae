/*
 * Checks how a schedule of templates, blocks, sessions and recurrence rules is read from JSON and
 * written back. Most tests build their text with fileWith(), which puts a block list and an
 * optional rule into a fixed frame, and then read it through json() and ScheduleFile::fromJson().
 * The encoder test starts from fullFile() instead and goes the other way round. Failures are
 * compared as one string of coding path and error kind, so both the place and the reason of a
 * rejection are pinned down.
 */
#include "values/ScheduleFile.h"
#include "formats/QtPrinters.h"
#include "core/DecodingError.h"
#include "core/JSONCoding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <string>

namespace {

// A syntax error is recorded as a test failure but does not stop the test, which then goes on with
// an empty object. This keeps a typing slip in a test's text apart from a rejection by the reader.
QJsonObject json(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

QDateTime utc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

const QString workBlock =
    QStringLiteral(R"({"label": "Read", "activity": "History", "kind": "work", "minutes": 45})");

// A file with one template holding `blocks` and one session whose
// "recurrence" is the given JSON (none when empty).
QString fileWith(const QString& blocks, const QString& recurrence = {}) {
    // The leading comma belongs to the rule, so a session without one is still valid JSON.
    const QString rule =
        recurrence.isEmpty() ? QString() : QStringLiteral(R"(, "recurrence": )") + recurrence;
    // Both texts go into a single arg() call, which fills %1 and %2 in one pass; a percent sign
    // and digit inside the blocks would not be taken for a placeholder. The fixed start, 19:00 at
    // -05:00, is midnight UTC of the next day.
    return QStringLiteral(R"({"version": 1,
        "templates": [{"id": "t", "name": "T", "blocks": [%1]}],
        "sessions": [{"id": "s", "templateId": "t", "scheduledStart": "2026-10-02T19:00:00-05:00"%2}]})")
        .arg(blocks, rule);
}

ScheduleFile read(const QString& text) {
    return ScheduleFile::fromJson(json(text));
}

// The text must carry a rule: value() on an empty optional throws std::bad_optional_access, which
// fails the calling test.
ScheduleFile::Recurrence ruleOf(const QString& recurrence) {
    return read(fileWith(workBlock, recurrence)).sessions.value(0).recurrence.value();
}

// "path: kind" of the reading's failure, or "no failure".
std::string failureOf(const QString& text) {
    try {
        ScheduleFile::fromJson(json(text));
    } catch (const DecodingError& error) {
        // Indexed by the numeric value of the kind, so these names must stand in the order of the
        // enumerators of DecodingError::Kind. A changed order there would give wrong names here.
        static const char* const kinds[] = {"typeMismatch", "valueNotFound", "keyNotFound",
                                            "dataCorrupted"};
        return error.codingPath().toStdString() + ": " + kinds[int(error.kind())];
    }
    return "no failure";
}

// Every optional value present, so the written form has every key.
ScheduleFile fullFile() {
    ScheduleFile::Block work{"Problem set",
                             "Calculus",
                             BlockKind::work,
                             50,
                             QStringLiteral("n"),
                             QStringList{"org.gnome.Evince"},
                             QStringList{"en.wikipedia.org/wiki"}};
    // The counterpart to the work block: notes and allowedSites are unset, but allowedApps is an
    // empty list. Reading and writing must keep "empty" and "unset" apart.
    ScheduleFile::Block rest{"Rest",        "",          BlockKind::rest, 10, std::nullopt,
                             QStringList{}, std::nullopt};
    ScheduleFile file;
    // The second template has no blocks and the second session, below, has no rule, so empty and
    // absent parts take the round trip too.
    file.templates = {{"t1", "Evening", {work, rest}}, {"t2", "Empty", {}}};
    file.sessions = {
        {"s1", "t1", utc(2026, 9, 7, 19, 0),
         ScheduleFile::Recurrence{RecurrenceFrequency::weekly,
                                  QList<Weekday>{Weekday::monday, Weekday::wednesday},
                                  utc(2026, 9, 7, 0, 0), utc(2026, 12, 18, 23, 59)}},
        {"s2", "t2", utc(2026, 10, 10, 15, 0), std::nullopt},
    };
    return file;
}

} // namespace

TEST(ScheduleFileTest, TheEncodersOutputReadsBackUnchanged) {
    const ScheduleFile file = fullFile();
    const QByteArray written = JSONCoding::encoder().encode(file.toJson());
    // The comparison runs through real bytes, so encoder, parser and reader must agree.
    EXPECT_EQ(ScheduleFile::fromJson(JSONCoding::decoder().parse(written)), file);

    // Keys sorted by the encoder; absent optionals are left out, not null.
    const QJsonObject object = file.toJson();
    EXPECT_EQ(object.keys(), (QStringList{"sessions", "templates", "version"}));
    const QJsonObject block = object["templates"][0]["blocks"][0].toObject();
    EXPECT_EQ(block.keys(), (QStringList{"activity", "allowedApps", "allowedSites", "kind", "label",
                                         "minutes", "notes"}));
    // The empty allowedApps is written, while the unset notes and allowedSites have no key at all.
    EXPECT_EQ(object["templates"][0]["blocks"][1].toObject().keys(),
              (QStringList{"activity", "allowedApps", "kind", "label", "minutes"}));
    EXPECT_EQ(object["sessions"][0]["recurrence"].toObject().keys(),
              (QStringList{"byWeekday", "end", "freq", "start"}));
    EXPECT_EQ(object["sessions"][1].toObject().keys(),
              (QStringList{"id", "scheduledStart", "templateId"}));
    // Weekdays are written as numbers, with Monday as 2 and Wednesday as 4.
    EXPECT_EQ(object["sessions"][0]["recurrence"]["byWeekday"].toArray(), (QJsonArray{2, 4}));
    EXPECT_EQ(object["sessions"][0]["scheduledStart"].toString(), "2026-09-07T19:00:00Z");
}

TEST(ScheduleFileTest, OptionalBlockFieldsAreAbsentWhenLeftOutOrNull) {
    const ScheduleFile::Block plain = read(fileWith(workBlock)).templates[0].blocks[0];
    EXPECT_EQ(plain, (ScheduleFile::Block{"Read", "History", BlockKind::work, 45, std::nullopt,
                                          std::nullopt, std::nullopt}));
    // Writing the block again must not bring the unset keys back as nulls.
    EXPECT_EQ(plain.toJson().keys(), (QStringList{"activity", "kind", "label", "minutes"}));

    const QString withNulls = QStringLiteral(
        R"({"label": "Read", "activity": "History", "kind": "work", "minutes": 45,
            "notes": null, "allowedApps": null, "allowedSites": null})");
    // An explicit null reads the same as a missing key, so both texts give equal blocks.
    EXPECT_EQ(read(fileWith(withNulls)).templates[0].blocks[0], plain);
}

TEST(ScheduleFileTest, WeekdayListsKeepOrderRepeatsAndEmptiness) {
    // Puts a weekday list into an otherwise fixed weekly rule and returns what was read. The
    // result is optional, because a rule may have no such list.
    const auto days = [](const QString& list) {
        return ruleOf(QStringLiteral(R"({"freq": "weekly", "start": "2026-10-02T00:00:00Z",
                                         "byWeekday": %1})")
                          .arg(list))
            .byWeekday;
    };
    EXPECT_EQ(days("[2, 2, 4]"),
              (QList<Weekday>{Weekday::monday, Weekday::monday, Weekday::wednesday}));
    EXPECT_NE(days("[4, 2]"), days("[2, 4]"));
    EXPECT_EQ(days("[]"), QList<Weekday>{});

    const ScheduleFile::Recurrence missing =
        ruleOf(R"({"freq": "weekly", "start": "2026-10-02T00:00:00Z"})");
    EXPECT_EQ(missing.byWeekday, std::nullopt);
    // An empty list and a missing one must also stay different when whole files are compared, so
    // equality has to look at the optional itself and not just at the days in it.
    EXPECT_NE(read(fileWith(workBlock, R"({"freq": "weekly", "start": "2026-10-02T00:00:00Z",
                                           "byWeekday": []})")),
              read(fileWith(workBlock, R"({"freq": "weekly", "start": "2026-10-02T00:00:00Z"})")));

    // A daily rule keeps the days it carries.
    const ScheduleFile::Recurrence daily =
        ruleOf(R"({"freq": "daily", "start": "2026-10-02T00:00:00Z", "byWeekday": [7]})");
    EXPECT_EQ(daily.freq, RecurrenceFrequency::daily);
    EXPECT_EQ(daily.byWeekday, QList<Weekday>{Weekday::saturday});
}

TEST(ScheduleFileTest, DatesWithAnOffsetReadAsTheirInstantAndAreWrittenInUtc) {
    const ScheduleFile file = read(fileWith(workBlock));
    // 19:00 on 2 October at -05:00 is 00:00 UTC on 3 October. The offset itself is not kept: the
    // written form below ends in Z.
    EXPECT_EQ(file.sessions[0].scheduledStart, utc(2026, 10, 3, 0, 0));
    EXPECT_EQ(file.sessions[0].toJson()["scheduledStart"].toString(), "2026-10-03T00:00:00Z");
}

TEST(ScheduleFileTest, EmptyListsAndOtherVersionsRead) {
    const ScheduleFile empty = read(R"({"version": 2, "templates": [], "sessions": []})");
    // The reader takes a version other than 1 and passes it on, so a caller that cares about the
    // number has to compare it itself.
    EXPECT_EQ(empty.version, 2);
    EXPECT_TRUE(empty.templates.isEmpty());
    EXPECT_TRUE(empty.sessions.isEmpty());
    // An empty block text makes the list "[]", which is a valid template.
    EXPECT_TRUE(read(fileWith("")).templates[0].blocks.isEmpty());
}

TEST(ScheduleFileTest, UnknownKeysAreIgnoredAndNotWrittenBack) {
    QString text = fileWith(
        R"({"label": "Read", "activity": "History", "kind": "work", "minutes": 45, "comment": "x"})",
        R"({"freq": "daily", "start": "2026-10-02T00:00:00Z", "comment": 1})");
    // Together with the two texts above, this puts an unknown key on three levels: the file, a
    // block and a recurrence rule.
    text.replace(R"("version": 1,)", R"("version": 1, "comment": [],)");
    const ScheduleFile file = read(text);
    const QString written = QString::fromUtf8(JSONCoding::encoder().encode(file.toJson()));
    EXPECT_FALSE(written.contains("comment"));
    // These three removals undo the insertions, comma included, so the text is valid JSON again
    // and describes the same schedule without the extra keys. The patterns must match the inserted
    // text character for character.
    text.remove(QStringLiteral(R"(, "comment": "x")"));
    text.remove(QStringLiteral(R"(, "comment": 1)"));
    text.remove(QStringLiteral(R"( "comment": [],)"));
    EXPECT_EQ(file, read(text));
}

TEST(ScheduleFileTest, ReadingFailsAtTheFirstFaultInFieldOrder) {
    // Several texts hold more than one fault, and the expected path shows which field is read
    // first. The first block lacks both label and kind, and label is reported; "break" with 2.5
    // minutes is reported for kind, not minutes; a weekday of 8 is reported before the unreadable
    // start "x". Paths join keys with dots and count list entries from 0, so the 8 in [2, 8] is
    // byWeekday[1]. Changing the order of reads in fromJson() changes these results.
    const struct {
        QString text;
        // In the "path: kind" form that failureOf() returns.
        std::string failure;
    } cases[] = {
        {fileWith(R"({"activity": "A", "minutes": 5})"),
         "templates[0].blocks[0].label: keyNotFound"},
        {fileWith(R"({"label": "L", "activity": "A", "kind": "Work", "minutes": 5})"),
         "templates[0].blocks[0].kind: dataCorrupted"},
        {fileWith(R"({"label": "L", "activity": "A", "kind": "break", "minutes": 2.5})"),
         "templates[0].blocks[0].kind: dataCorrupted"},
        {fileWith(R"({"label": "L", "activity": "A", "kind": "rest", "minutes": 2.5})"),
         "templates[0].blocks[0].minutes: typeMismatch"},
        {fileWith(R"({"label": "L", "activity": "A", "kind": "rest", "minutes": "5"})"),
         "templates[0].blocks[0].minutes: typeMismatch"},
        {fileWith(R"({"label": "L", "activity": 3, "kind": "rest", "minutes": 5})"),
         "templates[0].blocks[0].activity: typeMismatch"},
        {fileWith(workBlock, R"({"freq": "monthly", "start": "2026-10-02T00:00:00Z"})"),
         "sessions[0].recurrence.freq: dataCorrupted"},
        {fileWith(workBlock, R"({"freq": "weekly", "byWeekday": [2, 8], "start": "x"})"),
         "sessions[0].recurrence.byWeekday[1]: dataCorrupted"},
        {fileWith(workBlock, R"({"freq": "weekly", "byWeekday": [0]})"),
         "sessions[0].recurrence.byWeekday[0]: dataCorrupted"},
        {fileWith(workBlock, R"({"freq": "weekly", "byWeekday": ["MO"]})"),
         "sessions[0].recurrence.byWeekday[0]: typeMismatch"},
        {fileWith(workBlock, R"({"freq": "daily"})"), "sessions[0].recurrence.start: keyNotFound"},
        {fileWith(workBlock, R"({"freq": "daily", "start": "2026-10-02"})"),
         "sessions[0].recurrence.start: dataCorrupted"},
        {fileWith(workBlock, R"("daily")"), "sessions[0].recurrence: typeMismatch"},
        {R"({"version": 1, "templates": [], "sessions": [{"id": "s", "templateId": "t",
             "scheduledStart": "2026-10-02"}]})",
         "sessions[0].scheduledStart: dataCorrupted"},
        {R"({"version": 1.5, "templates": [], "sessions": []})", "version: typeMismatch"},
        {R"({"version": 1, "sessions": []})", "templates: keyNotFound"},
        {R"({"version": 1, "templates": {}, "sessions": []})", "templates: typeMismatch"},
        {R"({"templates": [], "sessions": []})", "version: keyNotFound"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(c.text), c.failure) << c.text.toStdString();
}
