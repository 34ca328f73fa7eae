// The cover of a tab that could not be read because the desktop's
// accessibility is off offers to turn it on, there on the cover.
#include "SessionPresenterFixture.h"

#include "ui/session/SessionWindowFactory.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

class CoverTurnOnTest : public SessionPresenterTest {
protected:
    CoverTurnOnTest() {
        presenter = std::make_unique<SessionPresenter>(SessionPresenter::Collaborators{
            platform.clock, platform.coverWindows, platform.appRegistry, platform.appWindows,
            platform.presentation, platform.lockdownShortcuts, platform.escKeys,
            platform.applications, platform.identity,
            [] { return Calendar(QTimeZone("Europe/Berlin")); }, QString(),
            &platform.accessibilitySwitch});
        runApp(12, QStringLiteral("firefox"));
        platform.appRegistry.windows = {{12, 0, {100, 200, 800, 600}, 1}};
    }
    QQuickItem* view() {
        QQuickWindow* window = presenter->coverWindow();
        return window ? SessionWindowFactory::rootView(*window) : nullptr;
    }
    bool offers() { return view()->property("offersTurnOn").toBool(); }

    SiteCover unreadable{QStringLiteral("firefox"), QStringLiteral("This tab"), SessionBlock(),
                         QStringLiteral("Accessibility is off.")};
};

TEST_F(CoverTurnOnTest, OfferedOnlyWhileTheSwitchIsOffForAnUnreadableTab) {
    using State = AccessibilitySwitch::State;
    FakeAccessibilitySwitch& tabs = platform.accessibilitySwitch;
    presenter->showSiteCover(unreadable);
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(offers());

    // Pressed: the desktop's switch is turned on, and the offer goes.
    QMetaObject::invokeMethod(view(), "turnOnAsked");
    EXPECT_EQ(tabs.turnOns, 1);
    EXPECT_FALSE(offers());
    // Nothing to turn on any more: a second press does nothing.
    QMetaObject::invokeMethod(view(), "turnOnAsked");
    EXPECT_EQ(tabs.turnOns, 1);

    // Turned off elsewhere: offered again on the cover that stands.
    tabs.set(State::off);
    EXPECT_TRUE(offers());
    // A readable tab off the list, or a desktop without a bus: not offered.
    presenter->showSiteCover(
        SiteCover{QStringLiteral("firefox"), QStringLiteral("news.example"), SessionBlock(), std::nullopt});
    EXPECT_FALSE(offers());
    tabs.set(State::missing);
    presenter->showSiteCover(unreadable);
    EXPECT_FALSE(offers());
}

} // namespace
