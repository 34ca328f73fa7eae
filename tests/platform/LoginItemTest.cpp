#include "platform/fake/FakeLoginItem.h"

#include <gtest/gtest.h>

using Status = LoginItem::Status;

TEST(LoginItem, CallsTheSystemOnlyWhenTheStatusDiffersFromTheWish) {
    const struct {
        Status start;
        bool wish;
        int registrations;
        int unregistrations;
        Status end;
    } cases[] = {
        {Status::notRegistered, true, 1, 0, Status::enabled},
        {Status::notFound, true, 1, 0, Status::enabled},
        {Status::enabled, true, 0, 0, Status::enabled},
        // Waiting for the user's approval already counts as on.
        {Status::requiresApproval, true, 0, 0, Status::requiresApproval},
        {Status::requiresApproval, false, 0, 1, Status::notRegistered},
        {Status::enabled, false, 0, 1, Status::notRegistered},
        {Status::notRegistered, false, 0, 0, Status::notRegistered},
        {Status::notFound, false, 0, 0, Status::notFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << int(c.start) << " to " << c.wish);
        FakeLoginItem item;
        item.current = c.start;
        item.setEnabled(c.wish);
        EXPECT_EQ(item.registrations, c.registrations);
        EXPECT_EQ(item.unregistrations, c.unregistrations);
        EXPECT_EQ(item.status(), c.end);
    }
}

TEST(LoginItem, OnAndApprovalFollowTheStatus) {
    FakeLoginItem item;
    EXPECT_FALSE(item.isOn());
    item.statusAfterRegistering = Status::requiresApproval;
    item.setEnabled(true);
    item.setEnabled(true);
    EXPECT_EQ(item.registrations, 1);
    EXPECT_TRUE(item.isOn());
    EXPECT_TRUE(item.needsApproval());

    item.current = Status::notFound;
    EXPECT_FALSE(item.isOn());
    EXPECT_FALSE(item.needsApproval());
}

TEST(LoginItem, TheSystemsRefusalReachesTheCallerUnchanged) {
    FakeLoginItem item;
    item.failure = LoginItemError("autostart", "Permission denied");
    try {
        item.setEnabled(true);
        FAIL() << "no error";
    } catch (const LoginItemError& error) {
        EXPECT_EQ(error.location(), "autostart");
        EXPECT_EQ(error.reason(), "Permission denied");
        EXPECT_EQ(error.message(), "autostart: Permission denied");
    }
    EXPECT_FALSE(item.isOn());
}
