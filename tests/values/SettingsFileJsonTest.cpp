/*
 * Checks the JSON form of the settings file and of the patch, which holds just the settings to be
 * changed, and then how both act on an AppSettings record. The file reader fills missing keys with
 * defaults, whereas the patch reader leaves them unset; both must reject the same faulty texts.
 * changedFile() supplies a file with its optional dates and decks set for the round trips. The
 * last two tests run the whole path: JSON is read, applied to the record and taken out again as a
 * settings file.
 */
#include "values/SettingsFile.h"
#include "values/SettingsPatch.h"
#include "model/AppSettings.h"
#include "model/Deck.h"
#include "core/DecodingError.h"
#include "core/JSONCoding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A syntax error is recorded as a failure, and the test goes on with an empty object. The readers
// reject that too, for want of a version, so without this check a mistyped faulty case would seem
// to pass.
QJsonObject json(const char* text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

QDateTime utc(int y, int mo, int d, int h = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, 0), Qt::UTC);
}

// The shared encoder's bytes read back as JSON, as a file on disk would be.
QJsonObject throughEncoder(const QJsonObject& object) {
    // A result that is not an object would become an empty one here, and the reader would then
    // fail on the missing version.
    return JSONCoding::decoder().parse(JSONCoding::encoder().encode(object)).toObject();
}

SettingsFile changedFile() {
    SettingsFile file;
    // Five entries are enough for reading and writing, which take a ladder of any length. A test
    // that applies this file to a record has to put in a ladder the record accepts.
    file.tierMinutes = {1, 2, 3, 4, 5};
    file.penaltyMode = true;
    file.reminderWindowHours = 48;
    file.reminderUpcomingDays = 3;
    file.reminderNotifications = true;
    file.typingIdleSeconds = 2.5;
    file.waitDuringCalls = false;
    file.questionGapPercent = 0;
    file.menuBarIcon = false;
    file.onboardingDone = true;
    file.calendarStartHour = 23;
    file.activePeriodStart = utc(2026, 2, 1);
    // The hour of 22 makes the end differ from a plain date, so losing the time of day would show
    // up.
    file.activePeriodEnd = utc(2026, 6, 30, 22);
    file.callPassThroughApps = {};
    file.callApps = {QStringLiteral("org.jitsi")};
    file.videoDeferral = VideoDeferral::fullScreenOnly;
    file.browserApps = {QStringLiteral("org.mozilla.firefox")};
    file.alwaysAllowedApps = {};
    file.sabbathMode = true;
    file.backupReminderDays = 90;
    file.launchAtLogin = true;
    // The time "6:30" has no leading zero and must come back as it stands, not as "06:30".
    file.offTimeBlocks = {{{Weekday::saturday, Weekday::sunday}, "22:00", "6:30"}};
    // The first deck sets all four of its values and the second sets none, so both a full and an
    // empty deck object are covered.
    file.decks = QMap<QString, SettingsFile::DeckSettings>{
        {"bio",
         {.mixWeight = 1.5,
          .enabled = false,
          .answerMode = AnswerMode::multipleChoice,
          .currentUnit = 3}},
        {"chem", {}},
    };
    return file;
}

} // namespace

TEST(SettingsFileJsonTest, AFileOfOnlyTheVersionReadsAsTheDefaults) {
    // The version is the one key that must be there; the text "{}" is among the faulty ones
    // further down.
    EXPECT_EQ(SettingsFile::fromJson(json("{\"version\": 1}")), SettingsFile::defaults());
    // Null is the same as absent.
    EXPECT_EQ(SettingsFile::fromJson(json("{\"version\": 1, \"penaltyMode\": null, "
                                          "\"decks\": null, \"callApps\": null}")),
              SettingsFile::defaults());
}

TEST(SettingsFileJsonTest, EveryValueSurvivesTheSharedEncoder) {
    for (const SettingsFile& file : {SettingsFile::defaults(), changedFile()}) {
        const QJsonObject written = throughEncoder(file.toJson());
        EXPECT_EQ(SettingsFile::fromJson(written), file);
        // The former names of the two dates are understood on reading but must not be written.
        EXPECT_FALSE(written.contains("semesterStart"));
        EXPECT_FALSE(written.contains("semesterEnd"));
    }
}

TEST(SettingsFileJsonTest, UnsetOptionalsAreLeftOutAndEverythingElseIsWritten) {
    SettingsFile file;
    // Set to an empty list so that the check below shows it written as [] and not dropped.
    file.offTimeBlocks = {};
    const QJsonObject written = file.toJson();
    // The keys are joined into one string so that a mismatch prints as readable text. QJsonObject
    // returns them sorted, so a new setting belongs at its alphabetical place. The two period
    // dates and the decks are missing because they are unset in this file.
    EXPECT_EQ(written.keys().join(",").toStdString(), (QStringList{"alwaysAllowedApps",
                                                                   "backupReminderDays",
                                                                   "browserApps",
                                                                   "calendarStartHour",
                                                                   "callApps",
                                                                   "callPassThroughApps",
                                                                   "launchAtLogin",
                                                                   "menuBarIcon",
                                                                   "offTimeBlocks",
                                                                   "onboardingDone",
                                                                   "penaltyMode",
                                                                   "questionGapPercent",
                                                                   "reminderNotifications",
                                                                   "reminderUpcomingDays",
                                                                   "reminderWindowHours",
                                                                   "sabbathMode",
                                                                   "tierMinutes",
                                                                   "typingIdleSeconds",
                                                                   "version",
                                                                   "videoDeferral",
                                                                   "waitDuringCalls"})
                                                          .join(",")
                                                          .toStdString());
    EXPECT_EQ(written.value("offTimeBlocks"), QJsonArray());

    const QJsonObject decks = changedFile().toJson().value("decks").toObject();
    // A deck without any values still keeps its entry, as an empty object; dropping it would lose
    // the deck's id on the way back.
    EXPECT_EQ(decks.value("chem"), QJsonObject());
    EXPECT_EQ(decks.value("bio"), json("{\"answerMode\": \"multipleChoice\", \"currentUnit\": 3, "
                                       "\"enabled\": false, \"mixWeight\": 1.5}"));
}

TEST(SettingsFileJsonTest, TheFormerDateKeysAreReadOnlyWhenTheCurrentOnesAreMissing) {
    const SettingsFile former =
        SettingsFile::fromJson(json("{\"version\": 1, \"semesterStart\": \"2026-02-01T00:00:00Z\", "
                                    "\"semesterEnd\": \"2026-06-30T00:00:00Z\"}"));
    EXPECT_EQ(former.activePeriodStart, utc(2026, 2, 1));
    EXPECT_EQ(former.activePeriodEnd, utc(2026, 6, 30));

    const SettingsFile both = SettingsFile::fromJson(
        json("{\"version\": 1, \"activePeriodStart\": \"2026-03-01T00:00:00+01:00\", "
             "\"semesterStart\": \"2026-02-01T00:00:00Z\", \"activePeriodEnd\": null, "
             "\"semesterEnd\": \"2026-06-30T00:00:00Z\"}"));
    // The current key wins over the former one. Midnight on 1 March at +01:00 is 23:00 UTC on 28
    // February, which also shows that the offset is counted in.
    EXPECT_EQ(both.activePeriodStart, utc(2026, 2, 28, 23));
    // Here the current key is present but null, which counts as missing, so the former key
    // supplies the date.
    EXPECT_EQ(both.activePeriodEnd, utc(2026, 6, 30));
}

TEST(SettingsFileJsonTest, ReadingKeepsALadderOfAnyLength) {
    // The reader does not judge the length. The record does that when the value is applied: a
    // patch with six entries leaves its ladder as it was.
    EXPECT_EQ(SettingsFile::fromJson(json("{\"version\": 1, \"tierMinutes\": [1, 2, 3, 4, 5]}"))
                  .tierMinutes,
              (QList<qint64>{1, 2, 3, 4, 5}));
}

TEST(SettingsFileJsonTest, AFaultyKeyFailsTheWholeRead) {
    // The first five texts have a missing or unusable version. The others have a good version and
    // one faulty value each, some of them nested: a string inside tierMinutes, a block without its
    // end, weekday 8, and an unknown answer mode inside a deck. A former date key is checked just
    // like a current one.
    const char* faulty[] = {
        "{}",
        "{\"penaltyMode\": true}",
        "{\"version\": null}",
        "{\"version\": \"1\"}",
        "{\"version\": 1.5}",
        "{\"version\": 1, \"videoDeferral\": \"sometimes\"}",
        "{\"version\": 1, \"videoDeferral\": 2}",
        "{\"version\": 1, \"penaltyMode\": \"true\"}",
        "{\"version\": 1, \"reminderWindowHours\": 2.5}",
        "{\"version\": 1, \"tierMinutes\": [10, \"15\"]}",
        "{\"version\": 1, \"callApps\": \"us.zoom.xos\"}",
        "{\"version\": 1, \"activePeriodStart\": \"2026-02-01\"}",
        "{\"version\": 1, \"semesterEnd\": 5}",
        "{\"version\": 1, \"offTimeBlocks\": [{\"weekdays\": [1], \"start\": \"22:00\"}]}",
        R"({"version": 1, "offTimeBlocks": [{"weekdays": [8], "start": "1:00", "end": "2:00"}]})",
        "{\"version\": 1, \"decks\": []}",
        "{\"version\": 1, \"decks\": {\"bio\": {\"answerMode\": \"spoken\"}}}",
    };
    // Both readers get the same text, so a rule added to one of them alone is noticed here.
    for (const char* text : faulty) {
        EXPECT_THROW(SettingsFile::fromJson(json(text)), DecodingError) << text;
        EXPECT_THROW(SettingsPatch::fromJson(json(text)), DecodingError) << text;
    }
    // Leaving the key out gives the default, in contrast to the unknown and mistyped values for it
    // in the list above.
    EXPECT_EQ(SettingsFile::fromJson(json("{\"version\": 1}")).videoDeferral,
              VideoDeferral::always);
    // The version's value is the check's business, not the reader's.
    EXPECT_EQ(SettingsFile::fromJson(json("{\"version\": 2}")).version, 2);
}

TEST(SettingsPatchTest, APatchNamesOnlyTheKeysItHolds) {
    const SettingsPatch nothing = SettingsPatch::fromJson(json("{\"version\": 1}"));
    // The version is required in a patch as well but names no setting, so the result equals an
    // empty patch.
    EXPECT_EQ(nothing, SettingsPatch{});

    const SettingsPatch some = SettingsPatch::fromJson(
        json("{\"version\": 1, \"sabbathMode\": true, \"alwaysAllowedApps\": [], "
             "\"penaltyMode\": null, \"unknown\": 3}"));
    // An empty list is a named value that will replace the old list, while the null penaltyMode
    // and the unknown key leave no trace in the patch.
    SettingsPatch expected;
    expected.sabbathMode = true;
    expected.alwaysAllowedApps = QStringList{};
    EXPECT_EQ(some, expected);

    SettingsPatch onlySabbath;
    onlySabbath.sabbathMode = false;
    // The writer adds the version by itself, as the reader demands it. False is a value like any
    // other and must not be taken for "unset".
    EXPECT_EQ(onlySabbath.toJson(), json("{\"version\": 1, \"sabbathMode\": false}"));
}

TEST(SettingsPatchTest, TheFormerEndDateFillsInForAMissingOrNullCurrentOne) {
    const SettingsPatch alone = SettingsPatch::fromJson(
        json("{\"version\": 1, \"semesterEnd\": \"2026-06-30T00:00:00Z\"}"));
    EXPECT_EQ(alone.activePeriodEnd, utc(2026, 6, 30));
    // With neither the current nor the former start key in the text, the start stays unset, so
    // applying this patch cannot touch it.
    EXPECT_FALSE(alone.activePeriodStart);

    const SettingsPatch withNull = SettingsPatch::fromJson(json(
        "{\"version\": 1, \"activePeriodEnd\": null, \"semesterEnd\": \"2026-06-30T00:00:00Z\"}"));
    EXPECT_EQ(withNull.activePeriodEnd, utc(2026, 6, 30));
}

TEST(SettingsPatchTest, AFullPatchSurvivesTheSharedEncoder) {
    const SettingsFile file = changedFile();
    // Copied field by field, as the two types are separate. A setting that the file writes but
    // that is not copied here makes the comparison of the two JSON forms below fail, so a new
    // setting needs its own line.
    SettingsPatch patch;
    patch.tierMinutes = file.tierMinutes;
    patch.penaltyMode = file.penaltyMode;
    patch.reminderWindowHours = file.reminderWindowHours;
    patch.reminderUpcomingDays = file.reminderUpcomingDays;
    patch.reminderNotifications = file.reminderNotifications;
    patch.typingIdleSeconds = file.typingIdleSeconds;
    patch.waitDuringCalls = file.waitDuringCalls;
    patch.questionGapPercent = file.questionGapPercent;
    patch.menuBarIcon = file.menuBarIcon;
    patch.onboardingDone = file.onboardingDone;
    patch.calendarStartHour = file.calendarStartHour;
    patch.activePeriodStart = file.activePeriodStart;
    patch.activePeriodEnd = file.activePeriodEnd;
    patch.callPassThroughApps = file.callPassThroughApps;
    patch.callApps = file.callApps;
    patch.videoDeferral = file.videoDeferral;
    patch.browserApps = file.browserApps;
    patch.alwaysAllowedApps = file.alwaysAllowedApps;
    patch.sabbathMode = file.sabbathMode;
    patch.backupReminderDays = file.backupReminderDays;
    patch.launchAtLogin = file.launchAtLogin;
    patch.offTimeBlocks = file.offTimeBlocks;
    patch.decks = file.decks;

    const QJsonObject written = throughEncoder(patch.toJson());
    EXPECT_EQ(SettingsPatch::fromJson(written), patch);
    // A whole settings file is a patch that names every setting.
    EXPECT_EQ(written, throughEncoder(file.toJson()));
    EXPECT_EQ(SettingsPatch::fromJson(throughEncoder(file.toJson())), patch);
}

// The record's own operations, fed by the readers.
TEST(SettingsPatchTest, AReadPatchChangesOnlyWhatItNames) {
    AppSettings settings{SettingsFile::defaults()};
    // Taken from the record rather than from defaults(), so the comparisons see just what apply()
    // changes. The empty argument means that no decks are passed in.
    const SettingsFile before = settings.settingsFile({});

    settings.apply(SettingsPatch::fromJson(json("{\"version\": 1}")));
    EXPECT_EQ(settings.settingsFile({}), before);

    // Two of the five named settings must have no visible effect: the ladder of six entries is not
    // taken over, and the deck "nowhere" does not appear in the result. The other three must
    // change although they stand in the same patch, so one unusable value does not stop the rest.
    settings.apply(SettingsPatch::fromJson(
        json("{\"version\": 1, \"tierMinutes\": [5, 5, 5, 5, 5, 5], \"typingIdleSeconds\": 8, "
             "\"callApps\": [], \"videoDeferral\": \"never\", "
             "\"decks\": {\"nowhere\": {\"enabled\": false}}}")));
    // Built from the earlier state, so tierMinutes and the settings the patch does not name are
    // expected to be unchanged.
    SettingsFile expected = before;
    expected.typingIdleSeconds = 8;
    expected.callApps = {};
    expected.videoDeferral = VideoDeferral::never;
    EXPECT_EQ(settings.settingsFile({}), expected);
}

TEST(SettingsPatchTest, AReadFileOverwritesTheRecordAndComesBackOut) {
    AppSettings settings{SettingsFile::defaults()};
    SettingsFile file = changedFile();
    // Seven entries, a length the record takes over; with the five from changedFile() the ladder
    // could not be relied on to come back out.
    file.tierMinutes = {11, 12, 13, 14, 15, 16, 17};
    settings.apply(SettingsFile::fromJson(throughEncoder(file.toJson())));

    // Its unit, weight, switch and answer mode equal those of "bio" in the file, so the deck part
    // of the result can be compared with the same values. The unique_ptr keeps ownership, and
    // settingsFile() below is handed the bare pointer.
    const std::unique_ptr<Deck> bio(new Deck("bio", "Biology", "course", "Week", std::nullopt, 3,
                                             1.5, false, AnswerMode::multipleChoice,
                                             utc(2026, 1, 1)));
    const SettingsFile out =
        SettingsFile::fromJson(throughEncoder(settings.settingsFile({bio.get()}).toJson()));
    SettingsFile expected = file;
    // The deck entries of the result follow the Deck objects passed in, not the file that was
    // applied: "chem" was in that file, but no such deck is passed, so it is missing here.
    expected.decks =
        QMap<QString, SettingsFile::DeckSettings>{{"bio",
                                                   {.mixWeight = 1.5,
                                                    .enabled = false,
                                                    .answerMode = AnswerMode::multipleChoice,
                                                    .currentUnit = 3}}};
    EXPECT_EQ(out, expected);
}
