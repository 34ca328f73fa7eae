/*
 * Checks how a review state is written as JSON, read back, compared and hashed. Two starting
 * points serve the tests: the shared initial state, whose optional last review is unset, and a
 * fixed sample that has one. Most tests take a fresh copy of the sample or of its JSON, change a
 * little of it and look at the effect, so a failure points to that change.
 */
#include "values/FSRSState.h"

#include "core/DecodingError.h"
#include "core/IsoDate.h"
#include "core/JSONCoding.h"

#include <gtest/gtest.h>

namespace {

// The result is dereferenced at once, so the text must be a date that IsoDate can read.
QDateTime at(const char* text) {
    return *IsoDate::read(QString::fromLatin1(text));
}

// The due date is the last review plus scheduledDays: 9 March plus 10 days is 19 March. The
// fractions 10.25 and 5.5 are exact in binary, so EXPECT_EQ can compare them after a round trip.
FSRSState reviewed() {
    FSRSState state;
    state.status = QStringLiteral("review");
    state.due = at("2025-03-19T09:30:00Z");
    state.stability = 10.25;
    state.difficulty = 5.5;
    state.elapsedDays = 3;
    state.scheduledDays = 10;
    state.reps = 4;
    state.lapses = 1;
    state.lastReview = at("2025-03-09T09:30:00Z");
    return state;
}

// Goes through encoded bytes instead of handing the object straight back, so the text form of
// dates and numbers is covered too.
FSRSState roundTrip(const FSRSState& state) {
    return FSRSState::fromJson(
        JSONCoding::decoder().parse(JSONCoding::encoder().encode(state.toJson())));
}

} // namespace

TEST(FSRSStateTest, InitialIsNewDueInTheDistantPast) {
    const FSRSState& initial = FSRSState::initial();
    EXPECT_EQ(initial.status, QStringLiteral("new"));
    EXPECT_EQ(initial.due, IsoDate::distantPast());
    EXPECT_EQ(initial.stability, 0.0);
    EXPECT_EQ(initial.difficulty, 0.0);
    EXPECT_EQ(initial.elapsedDays, 0.0);
    EXPECT_EQ(initial.scheduledDays, 0.0);
    EXPECT_EQ(initial.reps, 0);
    EXPECT_EQ(initial.lapses, 0);
    EXPECT_FALSE(initial.lastReview.has_value());
    // Two calls must return the very same object, not merely equal ones.
    EXPECT_EQ(&FSRSState::initial(), &initial);
}

TEST(FSRSStateTest, WritesEightKeysWithoutLastReviewAndNineWithIt) {
    const QJsonObject initial = FSRSState::initial().toJson();
    EXPECT_EQ(initial.size(), 8);
    EXPECT_FALSE(initial.contains(QStringLiteral("lastReview")));
    EXPECT_EQ(initial.value(QStringLiteral("due")).toString(),
              QStringLiteral("0001-01-01T00:00:00Z"));

    const QJsonObject full = reviewed().toJson();
    EXPECT_EQ(full.size(), 9);
    EXPECT_EQ(full.value(QStringLiteral("lastReview")).toString(),
              QStringLiteral("2025-03-09T09:30:00Z"));
    EXPECT_EQ(full.value(QStringLiteral("stability")).toDouble(), 10.25);
    EXPECT_EQ(full.value(QStringLiteral("reps")).toInteger(), 4);
}

TEST(FSRSStateTest, RoundTrips) {
    EXPECT_EQ(roundTrip(FSRSState::initial()), FSRSState::initial());
    EXPECT_EQ(roundTrip(reviewed()), reviewed());
}

TEST(FSRSStateTest, ReadsMissingLastReviewAsNoneAndIgnoresOtherKeys) {
    QJsonObject json = reviewed().toJson();
    // Of the nine keys this is the one that may be absent.
    json.remove(QStringLiteral("lastReview"));
    json.insert(QStringLiteral("retrievability"), 0.9);
    json.insert(QStringLiteral("status"), QStringLiteral("whatever")); // taken unchanged
    const FSRSState state = FSRSState::fromJson(json);
    EXPECT_FALSE(state.lastReview.has_value());
    EXPECT_EQ(state.status, QStringLiteral("whatever"));
    EXPECT_EQ(state.reps, 4);
}

TEST(FSRSStateTest, RejectsMissingOrMistypedKeys) {
    const char* required[] = {"status",      "due",           "stability", "difficulty",
                              "elapsedDays", "scheduledDays", "reps",      "lapses"};
    for (const char* key : required) {
        // Starts from a complete object each time, so exactly one key is missing.
        QJsonObject json = reviewed().toJson();
        json.remove(QString::fromLatin1(key));
        EXPECT_THROW(FSRSState::fromJson(json), DecodingError) << key;
    }
    struct Case {
        const char* key;
        QJsonValue bad;
    };
    // Nothing is converted on reading: the string "10" is not a number and 1.5 is not a whole
    // count. lastReview may be left out, but a value of the wrong type still fails.
    const Case mistyped[] = {
        {"due", QStringLiteral("yesterday")},
        {"due", QJsonValue::Null},
        {"stability", QStringLiteral("10")},
        {"reps", 1.5},
        {"status", 1},
        {"lastReview", 12},
    };
    for (const Case& c : mistyped) {
        QJsonObject json = reviewed().toJson();
        json.insert(QString::fromLatin1(c.key), c.bad);
        EXPECT_THROW(FSRSState::fromJson(json), DecodingError) << c.key;
    }
}

TEST(FSRSStateTest, EqualityAndHashCoverLastReview) {
    FSRSState without = reviewed();
    without.lastReview.reset();
    EXPECT_NE(without, reviewed());

    FSRSState later = reviewed();
    later.lastReview = later.lastReview->addSecs(1);
    EXPECT_NE(later, reviewed());

    // The same instant in another zone is the same state, with the same hash.
    FSRSState shifted = reviewed();
    // 09:30 UTC becomes 10:30 at +01:00, so the clock fields differ while the instant does not.
    shifted.due = shifted.due.toOffsetFromUtc(3600);
    EXPECT_EQ(shifted, reviewed());
    EXPECT_EQ(qHash(shifted), qHash(reviewed()));
    EXPECT_EQ(qHash(reviewed(), 7), qHash(reviewed(), 7));
}
