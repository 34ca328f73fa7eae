#include "quiz/BufferTier.h"

#include "core/DecodingError.h"
#include "core/IsoDate.h"
#include "core/JSONCoding.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

QDateTime at(const char* text) {
    return *IsoDate::read(QString::fromLatin1(text));
}

} // namespace

TEST(BufferTierTest, MinutesComeFromTheCustomListWhereItHasThem) {
    const std::vector<qint64> defaults{10, 15, 25, 30, 45, 50, 60};
    const QList<qint64> nine{1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (qint64 rung = 0; rung < BufferTier::count; ++rung) {
        SCOPED_TRACE(rung);
        const BufferTier tier{rung};
        EXPECT_EQ(tier.minutes({}), defaults[static_cast<std::size_t>(rung)]);
        EXPECT_EQ(tier.minutes({5, 8}), rung == 0 ? 5 : rung == 1 ? 8 : tier.minutes({}));
        EXPECT_EQ(tier.minutes(nine), rung + 1);
    }
    // A rung of no time (or less) left in an old store is read as one minute.
    for (const qint64 stored : {qint64{0}, qint64{-1}, std::numeric_limits<qint64>::min()})
        EXPECT_EQ(BufferTier{2}.minutes({10, 15, stored}), 1) << stored;
}

TEST(BufferTierTest, ColoursPerRung) {
    const QStringList colours{u"#111111"_qs, u"#7f1d1d"_qs, u"#dc2626"_qs, u"#ea580c"_qs,
                              u"#eab308"_qs, u"#16a34a"_qs, u"#2563eb"_qs};
    for (qint64 rung = 0; rung < BufferTier::count; ++rung)
        EXPECT_EQ(BufferTier{rung}.colourHex(), colours.at(rung));
}

TEST(BufferTierTest, MovesStayOnTheLadder) {
    EXPECT_EQ(BufferTier{6}.raised(), BufferTier{6});
    EXPECT_EQ(BufferTier{0}.lowered(), BufferTier{0});
    EXPECT_EQ(BufferTier{3}.raised(), BufferTier{4});
    EXPECT_EQ(BufferTier{3}.lowered(), BufferTier{2});
    EXPECT_TRUE(BufferTier{6}.isCeiling());
    EXPECT_FALSE(BufferTier{5}.isCeiling());
    EXPECT_EQ(BufferTier::clamp(-3), 0);
    EXPECT_EQ(BufferTier::clamp(9), 6);
    EXPECT_EQ(BufferTier::clamp(4), 4);
    // Unclamped extremes from outside data do not overflow.
    const qint64 huge = std::numeric_limits<qint64>::max();
    EXPECT_EQ(BufferTier{huge}.raised().index, 6);
    EXPECT_EQ(BufferTier{std::numeric_limits<qint64>::min()}.lowered().index, 0);
}

TEST(BufferTierTest, RungsCompareAndHashByIndex) {
    EXPECT_LT(BufferTier{2}, BufferTier{3});
    EXPECT_EQ(BufferTier{2}, BufferTier{2});
    EXPECT_EQ(qHash(BufferTier{2}), qHash(BufferTier{2}));
}

TEST(BufferTierTest, JsonIsTheIndexAlone) {
    const QJsonObject json = BufferTier{4}.toJson();
    EXPECT_EQ(json, (QJsonObject{{u"index"_qs, 4}}));
    EXPECT_EQ(BufferTier::fromJson(json), BufferTier{4});
    // Read unclamped.
    EXPECT_EQ(BufferTier::fromJson(QJsonObject{{u"index"_qs, 9}}).index, 9);
    EXPECT_THROW(BufferTier::fromJson(QJsonObject{}), DecodingError);
    EXPECT_THROW(BufferTier::fromJson(QJsonObject{{u"index"_qs, u"4"_qs}}), DecodingError);
}

TEST(BufferTierTest, NextInterruptIsTheRungsMinutesLater) {
    const QDateTime t = at("2025-03-09T09:30:00Z");
    EXPECT_EQ(BufferTier{0}.nextInterrupt(t, {}), t.addSecs(600));
    EXPECT_EQ(BufferTier{4}.nextInterrupt(t, {}), t.addSecs(2700));
    EXPECT_EQ(BufferTier{1}.nextInterrupt(t, {5, 8}), t.addSecs(480));
    // Never at the clear itself, nor before it.
    EXPECT_EQ(BufferTier{0}.nextInterrupt(t, {0}), t.addSecs(60));
    EXPECT_EQ(BufferTier{0}.nextInterrupt(t, {-1}), t.addSecs(60));
    EXPECT_EQ(BufferTier{0}.nextInterrupt(t, {std::numeric_limits<qint64>::min()}), t.addSecs(60));
}

TEST(BufferTierTest, AHugeRungSaturatesInsteadOfWrapping) {
    const QDateTime t = at("2025-03-09T09:30:00Z");
    const QDateTime latest = at("9999-12-31T23:59:59Z");
    const qint64 max = std::numeric_limits<qint64>::max();
    // max × 60 would wrap negative; max / 60 minutes still overflow Qt's
    // milliseconds; 10,000 years do not fit the writable range.
    for (const qint64 minutes : {max, max / 60, qint64{10'000} * 366 * 24 * 60}) {
        SCOPED_TRACE(minutes);
        const QDateTime next = BufferTier{0}.nextInterrupt(t, {minutes});
        EXPECT_EQ(next, latest);
        EXPECT_GT(next, t);
        EXPECT_EQ(IsoDate::write(next), u"9999-12-31T23:59:59Z"_qs);
    }
    // A long but representable rung is taken exactly.
    const qint64 yearOfMinutes = 365 * 24 * 60;
    EXPECT_EQ(BufferTier{0}.nextInterrupt(t, {yearOfMinutes}), t.addSecs(yearOfMinutes * 60));
}

TEST(BufferTierTest, DueAtOrAfterTheNextInterrupt) {
    const QDateTime t = at("2025-03-09T09:30:00Z");
    EXPECT_TRUE(BufferTier::isDue(t, std::nullopt));
    EXPECT_TRUE(BufferTier::isDue(t, t));
    EXPECT_TRUE(BufferTier::isDue(t.addSecs(1), t));
    EXPECT_FALSE(BufferTier::isDue(t.addSecs(-1), t));
}

TEST(TierEngineTest, EventsMoveTheLadder) {
    struct Case {
        TierEvent event;
        qint64 index;
        qint64 withPenalty;
        qint64 withoutPenalty;
    };
    const std::vector<Case> cases{
        {TierEvent::firstQuestion(true), 3, 4, 4},  {TierEvent::firstQuestion(true), 6, 6, 6},
        {TierEvent::firstQuestion(false), 3, 2, 2}, {TierEvent::firstQuestion(false), 0, 0, 0},
        {TierEvent::lockoutSkipped(), 3, 2, 3},     {TierEvent::lockoutSkipped(), 0, 0, 0},
        {TierEvent::sessionEndedEarly(), 3, 2, 3},  {TierEvent::sessionEndedEarly(), 0, 0, 0},
        {TierEvent::sessionExpired(), 5, 0, 5},     {TierEvent::sessionExpired(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.event.kind()) << " from " << c.index);
        EXPECT_EQ(TierEngine::apply(c.event, c.index, true), c.withPenalty);
        EXPECT_EQ(TierEngine::apply(c.event, c.index, false), c.withoutPenalty);
    }
}

TEST(TierEngineTest, EventsCompareByCaseAndAnswer) {
    EXPECT_EQ(TierEvent::firstQuestion(true), TierEvent::firstQuestion(true));
    EXPECT_NE(TierEvent::firstQuestion(true), TierEvent::firstQuestion(false));
    EXPECT_NE(TierEvent::lockoutSkipped(), TierEvent::sessionEndedEarly());
    EXPECT_EQ(TierEvent::sessionExpired(), TierEvent::sessionExpired());
}
