#include "ui/design/ModalHost.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

TEST(ModalHost, AWithdrawalClearsOnlyTheCardStillShown) {
    ModalHost host;
    QSignalSpy changes(&host, &ModalHost::presentedChanged);
    EXPECT_EQ(host.presented(), nullptr);

    ModalPresentation* first = host.present(480, nullptr);
    ModalPresentation* second = host.present(640, nullptr);
    EXPECT_EQ(host.presented(), second);
    EXPECT_EQ(host.presented()->width(), 640);

    // The covered modal closes: the open one stays.
    host.withdraw(first);
    EXPECT_EQ(host.presented(), second);
    EXPECT_EQ(changes.count(), 2);

    host.withdraw(second);
    EXPECT_EQ(host.presented(), nullptr);
    EXPECT_EQ(changes.count(), 3);

    // Withdrawing again, or something never presented here, changes nothing.
    host.withdraw(second);
    host.withdraw(nullptr);
    ModalHost other;
    host.withdraw(other.present(100, nullptr));
    EXPECT_EQ(changes.count(), 3);
}

TEST(ModalHost, DismissReachesWhoeverListens) {
    ModalHost host;
    ModalPresentation* shown = host.present(480, nullptr);
    QSignalSpy dismissals(shown, &ModalPresentation::dismissRequested);
    shown->dismiss();
    EXPECT_EQ(dismissals.count(), 1);
    EXPECT_EQ(host.presented(), shown) << "only the caller closes a modal";
}

} // namespace
