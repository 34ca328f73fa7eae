/*
 * Checks how enumerations turn into stored text or numbers and back. There are three ways of
 * reading: enumFromRaw with a fallback replaces unknown text, weekdayFromRaw answers with an empty
 * optional, and JsonRead::enumeration throws a DecodingError. Tests that walk over allCases rely
 * on that list, so its order is checked for two enumerations as well.
 */
#include "values/Enumerations.h"
#include "core/JsonRead.h"

#include <QJsonArray>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(Enumerations, RawValueRoundTripsForEveryCase) {
    // The lambda takes each value by copy, so decltype(value) is the plain enumeration type that
    // enumFromRaw needs as its template argument.
    auto check = [](auto cases) {
        for (auto value : cases)
            EXPECT_EQ(enumFromRaw<decltype(value)>(rawValue(value)), value);
    };
    check(allCases<UnitStatus>());
    check(allCases<AnswerMode>());
    check(allCases<ReviewResult>());
    check(allCases<ReviewContext>());
    check(allCases<VideoDeferral>());
    check(allCases<BlockKind>());
    check(allCases<RecurrenceFrequency>());
    check(allCases<SessionStatus>());
    check(allCases<BlockOutcome>());
    check(allCases<ReminderKind>());
    // A round trip would still pass if a raw text were renamed in both directions; these literals
    // pin the text itself.
    EXPECT_EQ(rawValue(SessionStatus::overridden), "overridden");
    EXPECT_EQ(rawValue(AnswerMode::multipleChoice), "multipleChoice");
}

TEST(Enumerations, StoredTextFallsBackOnlyOnExactMismatch) {
    // The fallback differs from the expected value wherever the text should match, so a match
    // cannot be confused with a fallback.
    EXPECT_EQ(enumFromRaw(u"inProgress", UnitStatus::future), UnitStatus::inProgress);
    // Other capitals, a leading space, empty text and an unknown word all count as no match:
    // nothing is trimmed or folded.
    for (const char16_t* text : {u"InProgress", u"inprogress", u"", u" inProgress", u"started"})
        EXPECT_EQ(enumFromRaw(QStringView(text), UnitStatus::future), UnitStatus::future);
    EXPECT_EQ(enumFromRaw(u"correct", ReviewResult::missed), ReviewResult::correct);
    EXPECT_EQ(enumFromRaw(u"Correct", ReviewResult::missed), ReviewResult::missed);
    EXPECT_EQ(enumFromRaw(u"", ReviewResult::missed), ReviewResult::missed);
    EXPECT_EQ(enumFromRaw(u"never", VideoDeferral::always), VideoDeferral::never);
    EXPECT_EQ(enumFromRaw(u"sometimes", VideoDeferral::always), VideoDeferral::always);
    EXPECT_EQ(enumFromRaw(u"REST", BlockKind::work), BlockKind::work);
    EXPECT_EQ(enumFromRaw(u"running", SessionStatus::pending), SessionStatus::pending);
    EXPECT_EQ(enumFromRaw(u"homework", ReminderKind::other), ReminderKind::other);
}

TEST(Enumerations, AllCasesInDeclarationOrder) {
    const std::array<ReminderKind, 5> kinds{ReminderKind::quiz, ReminderKind::exam, ReminderKind::paper,
                                            ReminderKind::reading, ReminderKind::other};
    EXPECT_EQ(allCases<ReminderKind>(), kinds);
    const std::array<VideoDeferral, 3> deferrals{VideoDeferral::never, VideoDeferral::fullScreenOnly,
                                                 VideoDeferral::always};
    EXPECT_EQ(allCases<VideoDeferral>(), deferrals);
    // The list of weekdays starts with Sunday, in step with the raw numbers 1 to 7 below.
    EXPECT_EQ(allWeekdays().front(), Weekday::sunday);
    EXPECT_EQ(allWeekdays().back(), Weekday::saturday);
}

TEST(Enumerations, WeekdayIsANumber) {
    EXPECT_EQ(weekdayFromRaw(1), Weekday::sunday);
    EXPECT_EQ(weekdayFromRaw(7), Weekday::saturday);
    // 0 and 8 are the nearest numbers outside the range.
    for (qint64 n : {0, 8, -1, 100})
        EXPECT_FALSE(weekdayFromRaw(n).has_value()) << n;
    EXPECT_EQ(QJsonValue(rawValue(Weekday::monday)), QJsonValue(2));
    // In JSON a weekday is its number as well; the name as text and a number out of range both
    // throw.
    EXPECT_EQ(JsonRead::enumeration<Weekday>(QJsonValue(2), {}), Weekday::monday);
    EXPECT_THROW(JsonRead::enumeration<Weekday>(QJsonValue("monday"), {}), DecodingError);
    EXPECT_THROW(JsonRead::enumeration<Weekday>(QJsonValue(8), {}), DecodingError);
    // Monday is given twice and kept once, leaving two days.
    const QSet<Weekday> days{Weekday::monday, Weekday::monday, Weekday::friday};
    EXPECT_EQ(days.size(), 2);
}

TEST(Enumerations, JsonDecodingHasNoFallback) {
    EXPECT_EQ(JsonRead::enumeration<AnswerMode>(QJsonValue("multipleChoice"), {}), AnswerMode::multipleChoice);
    // The error is caught by hand because its kind and path are checked, not just its type. The
    // path handed in must come back unchanged, as it tells where in the document the bad value
    // stood.
    try {
        JsonRead::enumeration<AnswerMode>(QJsonValue("Typed"), "decks[0].answerMode");
        FAIL() << "expected a decoding error";
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.codingPath(), "decks[0].answerMode");
    }
}

TEST(Enumerations, VideoDeferralLabels) {
    EXPECT_EQ(label(VideoDeferral::never), "Never");
    EXPECT_EQ(label(VideoDeferral::fullScreenOnly), "Full-screen video only");
    EXPECT_EQ(label(VideoDeferral::always), "Any playing video");
}

} // namespace
