#include "app/FirstLaunchWindow.h"

#include "services/ServicesFixture.h"
#include "app/FirstLaunchModel.h"
#include "db/ModelContext.h"
#include "db/StoreError.h"
#include "model/AppSettings.h"
#include "store/StoreContainer.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QtMath>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

class FirstLaunchModelTest : public ::testing::Test, protected ServicesFixture {
protected:
    FirstLaunchModel model{*services, true, [this] { ++entered; }};
    int entered = 0;
};

TEST_F(FirstLaunchModelTest, RefreshReadsTheThreeStatesAndTheSettings) {
    EXPECT_FALSE(model.trusted());
    EXPECT_FALSE(model.notifications());
    EXPECT_FALSE(model.login());

    platform.permission.trusted = false;
    platform.notifications.available = false;
    platform.loginItem.current = LoginItem::Status::requiresApproval; // counts as on
    AppSettings* settings = TessilorStore::settings(services->context());
    settings->setReminderWindowHours(48);
    services->context().save();
    model.refresh();
    EXPECT_FALSE(model.trusted());
    EXPECT_EQ(model.trustMissingReason(), platform.permission.reason);
    EXPECT_FALSE(model.notifications());
    EXPECT_TRUE(model.login());
    EXPECT_TRUE(model.firstRun());
    EXPECT_EQ(model.reminderWindowHours(), 48);

    // Granted outside Tessilor: the next refresh shows it, and a refresh that
    // finds nothing new announces nothing.
    platform.permission.trusted = true;
    platform.notifications.available = true;
    settings->setOnboardingDone(true);
    services->context().save();
    model.refresh();
    EXPECT_TRUE(model.trusted());
    EXPECT_EQ(model.trustMissingReason(), QString());
    EXPECT_TRUE(model.notifications());
    EXPECT_FALSE(model.firstRun());
    int changes = 0;
    QObject::connect(&model, &FirstLaunchModel::statesChanged, [&] { ++changes; });
    model.refresh();
    EXPECT_EQ(changes, 0);
}

TEST_F(FirstLaunchModelTest, AllowTakesTheAnswerOfTheRequestAndSaysWhatIsMissing) {
    platform.notifications.reason = QStringLiteral("No notification service is running.");
    for (const bool available : {false, true, false}) {
        platform.notifications.available = available;
        model.allowNotifications();
        EXPECT_EQ(model.notifications(), available);
        EXPECT_EQ(model.notificationsError().startsWith(platform.notifications.reason), !available)
            << model.notificationsError().toStdString();
    }
    // A service started meanwhile: the next refresh finds it and the message goes.
    platform.notifications.available = true;
    model.refresh();
    EXPECT_TRUE(model.notificationsError().isEmpty());
}

TEST_F(FirstLaunchModelTest, TurnOnRegistersAndRecordsTheWish) {
    model.turnOnLogin();
    EXPECT_EQ(platform.loginItem.registrations, 1);
    EXPECT_TRUE(model.login());
    services->context().rollback(); // only what was saved counts
    EXPECT_TRUE(TessilorStore::settings(services->context())->launchAtLogin());
    EXPECT_EQ(services->lastError(), std::nullopt);
}

TEST_F(FirstLaunchModelTest, TurnOnThatTheSystemRefusesSaysWhyAndStillOffersIt) {
    platform.loginItem.failure = LoginItemError(QStringLiteral("~/.config/autostart/tessilor.desktop"),
                                                QStringLiteral("Permission denied"));
    model.turnOnLogin();
    EXPECT_FALSE(model.login());
    const QString reason = QStringLiteral("~/.config/autostart/tessilor.desktop: Permission denied");
    EXPECT_EQ(services->lastError(), std::optional(reason));
    EXPECT_EQ(model.loginError(), reason);
    EXPECT_FALSE(TessilorStore::settings(services->context())->launchAtLogin());

    model.turnOnLogin(); // a second try that works clears the card's error
    EXPECT_TRUE(model.login());
    EXPECT_EQ(model.loginError(), QString());
}

// The Browser tabs card offers what its button would do, as the desktop's
// switch stands: never "Turn on" for a setting that is on.
TEST_F(FirstLaunchModelTest, TheTabsButtonSaysWhatItWouldDo) {
    using State = AccessibilitySwitch::State;
    FakeAccessibilitySwitch& tabs = platform.accessibilitySwitch;
    const struct {
        State state;
        bool settingOn;
        bool startable;
        const char* action;
    } cases[] = {
        {State::off, false, false, "Turn on"},
        {State::on, true, false, ""},
        {State::unknown, false, false, ""},
        {State::missing, false, true, "Turn on"},
        {State::missing, true, true, "Start"},
        {State::missing, true, false, ""},
        {State::missing, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        tabs.set(c.state);
        tabs.setSettingWithoutBus(c.settingOn);
        tabs.startable = c.startable;
        EXPECT_EQ(model.tabsAction(), QString::fromUtf8(c.action))
            << int(c.state) << c.settingOn << c.startable;
    }
}

// The footer records onboarding before it hands back; a save that fails keeps
// the window, says why, and leaves nothing pending for the next save.
TEST_F(FirstLaunchModelTest, TheFooterRecordsOnboardingOrSaysWhyItCouldNot) {
    services->context().failNextSave(
        StoreError::store(StoreError::injectedFailure, QStringLiteral("disk full")));
    model.enter();
    EXPECT_EQ(entered, 0);
    EXPECT_TRUE(model.enterError().contains(QStringLiteral("disk full")))
        << model.enterError().toStdString();
    EXPECT_FALSE(services->context().hasChanges());
    EXPECT_FALSE(TessilorStore::settings(services->context())->onboardingDone());

    model.enter();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(model.enterError(), QString());
    services->context().rollback(); // only what was saved counts
    const AppSettings* settings = TessilorStore::settings(services->context());
    EXPECT_TRUE(settings->onboardingDone());
    EXPECT_TRUE(settings->accessibilityExplained());
}

TEST(FirstLaunchWindowTest, StepsAsideDuringALockAndComesBackOnlyWhenItWasOpen) {
    ServicesFixture fixture;
    QQmlEngine engine;
    FirstLaunchWindow first(*fixture.services, engine);
    first.setHiddenForLock(true);
    first.setHiddenForLock(false);
    EXPECT_EQ(first.window(), nullptr); // never shown: a lock does not open it

    int entered = 0;
    first.show(false, [&] { ++entered; });
    ASSERT_NE(first.window(), nullptr);
    EXPECT_EQ(first.window()->title(), QStringLiteral("Welcome to Tessilor"));
    // 800 by 640 at the least, as tall as its steps need.
    EXPECT_EQ(first.window()->width(), 800);
    EXPECT_GE(first.window()->height(), 640);
    EXPECT_TRUE(first.window()->isVisible());

    first.setHiddenForLock(true);
    EXPECT_FALSE(first.window()->isVisible());
    EXPECT_TRUE(first.isOpen());
    first.setHiddenForLock(false);
    EXPECT_TRUE(first.window()->isVisible());

    // Opened again for a missing capability: the same window, the new wishes.
    first.show(true, [&] { entered += 10; });
    EXPECT_TRUE(first.model()->highlightAccessibility());
    first.model()->enter();
    EXPECT_EQ(entered, 10);

    first.close();
    first.setHiddenForLock(true);
    first.setHiddenForLock(false);
    EXPECT_FALSE(first.window()->isVisible());
    EXPECT_FALSE(first.isOpen());
}

// A step's state that the desktop announces later can add a line to the card:
// the window follows the card's height, as far as the free area allows.
TEST(FirstLaunchWindowTest, GrowsWithAStepThatAnswersLate) {
    ServicesFixture fixture;
    QQmlEngine engine;
    FirstLaunchWindow first(*fixture.services, engine);
    first.show(false, [] {});
    QQuickItem* view = first.window()->contentItem()->childItems().value(0);
    ASSERT_NE(view, nullptr);
    const qreal before = view->implicitHeight();

    fixture.platform.accessibilitySwitch.set(AccessibilitySwitch::State::missing);
    QTRY_VERIFY(view->implicitHeight() > before);
    const QRect free = first.window()->screen()->availableGeometry();
    const QMargins frame = first.window()->frameMargins();
    const int most = std::max(640, free.height() - frame.top() - frame.bottom());
    EXPECT_EQ(first.window()->height(), std::clamp(qCeil(view->implicitHeight()), 640, most));
}

} // namespace
