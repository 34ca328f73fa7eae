/*
 * Pins down how typed settings text is read and how lists and status lines are worked out from it,
 * with no store or window involved. Minutes and clock times go in as text and come out as an
 * outcome or an optional value; the edit functions take the old value and return a new one. Most
 * checks are tables, with the typed text as the failure label.
 */
#include "ui/settings/ClockInput.h"
#include "ui/settings/SettingsEdits.h"
#include "ui/settings/TierMinutesInput.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using Kind = TierMinutesInput::Outcome::Kind;

// The current value is 15 in each case. The same number typed again is a keep, another positive
// one a commit, a sign or decimal point a refusal, and text that gives no usable number a reset.
TEST(TierMinutesInput, ReadsWholeMinutesAndRefusesSignsAndPoints) {
    struct Case {
        QString typed;
        Kind kind;
        qint64 minutes;
    };
    // The comma in "1,000" and the word in "25 min" are passed over, while " 015 " reads as 15 and
    // so changes nothing. Twenty nines do not fit into 64 bits and reset the field instead of
    // being cut to a limit. Digits of other scripts do not count as digits here.
    const Case cases[] = {
        {QStringLiteral("45"), Kind::commit, 45},
        {QStringLiteral("25 min"), Kind::commit, 25},
        {QStringLiteral("1,000"), Kind::commit, 1000},
        {QStringLiteral("900"), Kind::commit, 900},
        {QStringLiteral(" 015 "), Kind::keep, 15},
        {QStringLiteral("15"), Kind::keep, 15},
        {QStringLiteral("2.5"), Kind::refuse, 0},
        {QStringLiteral("-5"), Kind::refuse, 0},
        {QStringLiteral("+12"), Kind::refuse, 0},
        {QStringLiteral("\u22125"), Kind::refuse, 0},
        {QStringLiteral("0"), Kind::reset, 0},
        {QString(), Kind::reset, 0},
        {QStringLiteral("min"), Kind::reset, 0},
        {QStringLiteral("99999999999999999999"), Kind::reset, 0},
        {QStringLiteral("\u00BD"), Kind::reset, 0},     // a vulgar fraction
        {QStringLiteral("\u0663"), Kind::reset, 0},     // an Arabic-Indic three
    };
    for (const Case& c : cases) {
        const TierMinutesInput::Outcome outcome = TierMinutesInput::read(c.typed, 15);
        EXPECT_EQ(outcome.kind, c.kind) << c.typed.toStdString();
        // A refusal or a reset promises no number of minutes, so the 0 in those rows is only a
        // filler.
        if (c.kind == Kind::commit || c.kind == Kind::keep) {
            EXPECT_EQ(outcome.minutes, c.minutes) << c.typed.toStdString();
        }
        // A message comes with a refusal and with no other outcome.
        EXPECT_EQ(outcome.message.isEmpty(), c.kind != Kind::refuse) << c.typed.toStdString();
    }
    EXPECT_EQ(TierMinutesInput::read(QStringLiteral("2.5"), 15).message,
              QStringLiteral("\u201C2.5\u201D is not whole minutes: type a number without a sign or "
                             "decimal point"));
}

TEST(ClockInput, ReadsAnHourAndAMinute) {
    // Parts that are no number drop out, and exactly two numbers must remain: "12:xx:30" leaves 12
    // and 30, "12:30:45" leaves one too many. A space spoils its part, so "9 :30" has only the 30
    // left. Signs are read, which lets "-0" pass as hour 0 while "-1" is out of range.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("7:5"), QStringLiteral("07:05")},
        {QStringLiteral("0:0"), QStringLiteral("00:00")},
        {QStringLiteral("23:59"), QStringLiteral("23:59")},
        {QStringLiteral("12:xx:30"), QStringLiteral("12:30")},
        {QStringLiteral(":12:30"), QStringLiteral("12:30")},
        {QStringLiteral("+9:+30"), QStringLiteral("09:30")},
        {QStringLiteral("-0:30"), QStringLiteral("00:30")},
        {QStringLiteral("24:00"), std::nullopt},
        {QStringLiteral("12:60"), std::nullopt},
        {QStringLiteral("12"), std::nullopt},
        {QStringLiteral("12:30:45"), std::nullopt},
        {QStringLiteral("-1:30"), std::nullopt},
        {QStringLiteral("9 :30"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(ClockInput::read(typed), expected) << typed.toStdString();
}

TEST(SettingsEdits, ARungBeyondAShortLadderFillsTheMissingRungsWithTheirDefaults) {
    // Rung 4 of a ladder of two: positions 2 and 3 take their defaults 25 and 30, then 40 goes in
    // at position 4. Nothing is added after the edited rung.
    EXPECT_EQ(SettingsEdits::withRungMinutes({12, 14}, 4, 40), (QList<qint64>{12, 14, 25, 30, 40}));
    EXPECT_EQ(SettingsEdits::withRungMinutes({}, 0, 5), (QList<qint64>{5}));
    // A longer ladder keeps its extra rungs.
    EXPECT_EQ(SettingsEdits::withRungMinutes({1, 2, 3, 4, 5, 6, 7, 8}, 0, 45),
              (QList<qint64>{45, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SettingsEdits, ListsGainAnIdOnceAndLoseEveryCopy) {
    // Ids are compared with their case, so "Zoom" is neither a duplicate of "zoom" nor removed
    // with it.
    const QStringList list{QStringLiteral("zoom"), QStringLiteral("Zoom"), QStringLiteral("zoom")};
    EXPECT_EQ(SettingsEdits::adding(list, QStringLiteral("zoom")), list);
    EXPECT_EQ(SettingsEdits::adding(list, QStringLiteral("ZOOM")).last(), QStringLiteral("ZOOM"));
    EXPECT_EQ(SettingsEdits::removing(list, QStringLiteral("zoom")), QStringList{QStringLiteral("Zoom")});
}

TEST(SettingsEdits, ADayIsAppendedOrTakenOut) {
    SettingsFile::OffTimeBlock block{{Weekday::monday, Weekday::friday}, {}, {}};
    // A day that is switched on goes to the end, behind Friday, and the list is not sorted by
    // weekday; switching it off restores the earlier list.
    block = SettingsEdits::togglingDay(block, Weekday::wednesday);
    EXPECT_EQ(block.weekdays, (QList<Weekday>{Weekday::monday, Weekday::friday, Weekday::wednesday}));
    block = SettingsEdits::togglingDay(block, Weekday::wednesday);
    EXPECT_EQ(block.weekdays, (QList<Weekday>{Weekday::monday, Weekday::friday}));
}

TEST(SettingsEdits, TheBackupStatusNamesTheLastAndTheNextDates) {
    const Calendar calendar{QTimeZone("Europe/Berlin")};
    // The interval is in seconds: 604800 is seven days, which leads from December 28 to January 4,
    // and thirty days lead to January 27. Without a last backup the interval does not show in the
    // text.
    EXPECT_EQ(SettingsEdits::backupStatus(std::nullopt, 604800, calendar),
              QStringLiteral("No backup yet \u00B7 the next lock will ask for one"));
    const QDateTime last = calendar.instant(QDate(2025, 12, 28), QTime(20, 0));
    EXPECT_EQ(SettingsEdits::backupStatus(last, 604800, calendar),
              QStringLiteral("Last: Dec 28 \u00B7 next prompt on a lock after Jan 4"));
    EXPECT_EQ(SettingsEdits::backupStatus(last, 30 * 86400, calendar),
              QStringLiteral("Last: Dec 28 \u00B7 next prompt on a lock after Jan 27"));
}

} // namespace
