/*
 * Checks how the menu bar icon's state is chosen from its inputs and how its countdown text is
 * written. The state cases start from the same inputs and change at most two fields, so the
 * expected state shows which input wins over the others.
 */
#include "services/MenuBarIcon.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>

using MenuBarIcon::Inputs;
using MenuBarIcon::State;

TEST(MenuBarIconTest, CountdownsRoundUpAndNeverGoBelowZero) {
    // A started second counts as a whole one: 59.2 becomes 60 and reads 01:00, and 3599.5 becomes
    // 3600, which brings in the hours form. A negative remainder reads 00:00.
    const QList<std::pair<double, QString>> cases{
        {59.2, QStringLiteral("01:00")},   {3599.5, QStringLiteral("1:00:00")},
        {7325, QStringLiteral("2:02:05")}, {-5, QStringLiteral("00:00")},
        {0, QStringLiteral("00:00")},      {61, QStringLiteral("01:01")},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(MenuBarIcon::countdownText(seconds), text) << seconds;
}

TEST(MenuBarIconTest, TheFirstRuleThatAppliesDecides) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'741'600'000, QTimeZone::utc());
    // Builds fresh Inputs for each case, so no change leaks into the next. Tier 3 lies past the
    // two entries of tierTable, which the unchanged case relies on.
    const auto with = [&](const std::function<void(Inputs&)>& change) {
        Inputs in;
        in.now = now;
        in.tier = 3;
        in.tierTable = {10, 15};
        change(in);
        return MenuBarIcon::state(in);
    };
    // A pause wins over a nag deadline.
    EXPECT_EQ(with([&](Inputs& in) {
                  in.pausedUntil = now.addSecs(90);
                  in.sessionNagDeadline = now.addSecs(30);
              }),
              State::pill(MenuBarIcon::pausedHex, QStringLiteral("01:30")));
    // A rung past a short custom table takes the default ladder's minutes.
    EXPECT_EQ(with([](Inputs&) {}), State::normal(30, QStringLiteral("#ea580c")));
    EXPECT_EQ(with([](Inputs& in) { in.lockArmed = true; }),
              State::deferred(30, QStringLiteral("#ea580c")));
    // Off time wins over an armed lock, which alone gives the deferred state.
    EXPECT_EQ(with([](Inputs& in) {
                  in.lockArmed = true;
                  in.offTime = true;
              }),
              State::offTime());
    // A work countdown wins over the armed lock too.
    EXPECT_EQ(with([](Inputs& in) {
                  in.lockArmed = true;
                  in.workRemaining = 125;
              }),
              State::pill(MenuBarIcon::workHex, QStringLiteral("02:05")));
    EXPECT_EQ(with([](Inputs& in) { in.restRemaining = 60; }),
              State::pill(MenuBarIcon::shortRestHex, QStringLiteral("01:00")));
    EXPECT_EQ(with([](Inputs& in) {
                  in.restRemaining = 60;
                  in.restIsLong = true;
              }),
              State::pill(MenuBarIcon::longRestHex, QStringLiteral("01:00")));
    // graceEnds is an instant, not a length: the 600 seconds left are counted from now.
    EXPECT_EQ(with([&](Inputs& in) { in.graceEnds = now.addSecs(600); }),
              State::pill(MenuBarIcon::glyphHex, QStringLiteral("10:00")));
}
