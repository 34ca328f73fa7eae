#include "platform/fake/FakeFrontTabReader.h"

#include "platform/FakeClock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Engine tests lean on the fake behaving as the real reader does: answers come
// later, never inside read(), and a dropped handle gets none.
TEST(FakeFrontTabReader, AnswersFromTheScriptOnTheClockOrWhenTold) {
    FakeClock clock(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    FakeFrontTabReader reader(clock);
    reader.readings["firefox"] = TabReading::of(QUrl("https://example.org/"));
    reader.answerDelay = 500ms;

    QList<TabReading> got;
    const auto record = [&](const TabReading& reading) { got.append(reading); };
    TabReadHandle firefox = reader.read("firefox", record);
    TabReadHandle other = reader.read("chromium", record);
    TabReadHandle dropped = reader.read("firefox", record);
    dropped = TabReadHandle();
    EXPECT_TRUE(got.isEmpty());
    clock.advance(499ms);
    EXPECT_TRUE(got.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(got, QList<TabReading>({TabReading::of(QUrl("https://example.org/")),
                                      TabReading::unavailable(TabUnavailable::notRunning)}));
    EXPECT_FALSE(firefox.isActive());
    EXPECT_EQ(reader.requests, QStringList({"firefox", "chromium", "firefox"}));

    got.clear();
    reader.holdAnswers = true;
    TabReadHandle held = reader.read("firefox", record);
    TabReadHandle cancelled = reader.read("firefox", record);
    cancelled.cancel();
    clock.advance(10s);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(reader.waitingCount(), 1);
    EXPECT_EQ(reader.answerHeld(TabReading::unavailable(TabUnavailable::timedOut)), 1);
    EXPECT_EQ(got, QList<TabReading>({TabReading::unavailable(TabUnavailable::timedOut)}));
}

} // namespace
