/*
 * Checks the launch-at-login switch against a fake of the system's login item. The switch takes
 * its state from the system's status, read again after a change or on refresh(), and signals when
 * that status differs from the last one seen.
 */
#include "services/LaunchAtLogin.h"

#include "platform/fake/FakeLoginItem.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Status = LoginItem::Status;

TEST(LaunchAtLogin, FollowsTheSystemsStatusAndAnnouncesOnlyChanges) {
    FakeLoginItem item;
    // Registering succeeds but the system still wants the user's approval. The switch counts as on
    // in that state.
    item.statusAfterRegistering = Status::requiresApproval;
    LaunchAtLogin login(item);
    QSignalSpy changes(&login, &LaunchAtLogin::statusChanged);

    login.setEnabled(true);
    EXPECT_TRUE(login.isOn());
    EXPECT_TRUE(login.needsApproval());
    login.setEnabled(true); // waiting for approval already: nothing is called
    EXPECT_EQ(item.registrations, 1);
    EXPECT_EQ(changes.count(), 1);

    login.setEnabled(false);
    EXPECT_FALSE(login.isOn());
    EXPECT_EQ(item.unregistrations, 1);

    // Changing the fake directly sends no signal, so the switch learns of it at the first refresh.
    // The second finds nothing new, which gives three changes in all: on, off, and on again.
    item.current = Status::enabled; // switched on outside Tessilor
    login.refresh();
    login.refresh();
    EXPECT_TRUE(login.isOn());
    EXPECT_FALSE(login.needsApproval());
    EXPECT_EQ(changes.count(), 3);
}

TEST(LaunchAtLogin, ARefusalReachesTheCallerAndTheSwitchStaysOff) {
    FakeLoginItem item;
    item.failure = LoginItemError(QStringLiteral("/home/ana/.config/autostart"),
                                  QStringLiteral("Permission denied"));
    LaunchAtLogin login(item);
    // The error passes through setEnabled unchanged in type, so the caller can show it, and the
    // status is still that of an item never registered.
    EXPECT_THROW(login.setEnabled(true), LoginItemError);
    EXPECT_FALSE(login.isOn());
}

} // namespace
