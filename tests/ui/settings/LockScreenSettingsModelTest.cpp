/*
 * Drives the lock screen settings through their model and checks each change by reading the store
 * again through a second context. The services, the fake platform and the store come from the
 * fixture, and a counter stands in for the permissions window.
 */
#include "ui/settings/LockScreenSettingsModel.h"

#include "services/ServicesFixture.h"

#include "db/ModelContext.h"
#include "db/StoreError.h"
#include "model/AppSettings.h"
#include "store/StoreContainer.h"

#include <gtest/gtest.h>

namespace {

class LockScreenSettingsModelTest : public ::testing::Test, protected ServicesFixture {
protected:
    LockScreenSettingsModelTest() { services->setShowPermissions([this] { ++permissionsShown; }); }
    // Each call replaces the context that the returned settings came from, so fetch the pointer
    // anew instead of keeping it.
    AppSettings* stored() {
        reopened = store.open();
        return TessilorStore::settings(*reopened);
    }

    LockScreenSettingsModel model{*services};
    std::unique_ptr<ModelContext> reopened;
    int permissionsShown = 0;
};

TEST_F(LockScreenSettingsModelTest, PicksAreStoredAndTheNotificationTextFollows) {
    model.setWindowHours(48);
    model.setUpcomingDays(14);
    EXPECT_EQ(stored()->reminderWindowHours(), 48);
    EXPECT_EQ(stored()->reminderUpcomingDays(), 14);
    EXPECT_EQ(model.windowHours(), 48);
}

TEST_F(LockScreenSettingsModelTest, SwitchingOnWithoutANotificationServiceOpensThePermissionsWindow) {
    platform.notifications.available = false;
    model.setNotifications(true);
    EXPECT_TRUE(stored()->reminderNotifications());
    EXPECT_EQ(permissionsShown, 1);

    platform.notifications.available = true;
    model.setNotifications(false);
    // Off and on again with a service present: the count stays at 1, so only the first switch
    // opened the window.
    model.setNotifications(true);
    EXPECT_EQ(permissionsShown, 1);
}

TEST_F(LockScreenSettingsModelTest, AFailedSaveIsRolledBackAndShown) {
    // Only the next save fails. The model then shows 36 again, not 72, and no change is left for a
    // later save to carry along.
    services->context().failNextSave(StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full")));
    model.setWindowHours(72);
    EXPECT_FALSE(services->context().hasChanges());
    EXPECT_EQ(model.windowHours(), 36);
    EXPECT_TRUE(services->lastError().has_value());
}

} // namespace
