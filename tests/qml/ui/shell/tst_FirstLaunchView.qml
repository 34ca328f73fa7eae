import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "FirstLaunchView"
    when: windowShown
    visible: true
    width: 800
    height: 640

    // Stands in for the window's model; counts what the buttons ask for.
    Component {
        id: modelComponent
        QtObject {
            property bool trusted: false
            property string trustMissingReason: "Tessilor can lock the screen only in an X11 session."
            property bool tabsOffered: true
            property bool tabsOn: false
            property bool tabsAvailable: true
            property string tabsError: ""
            property string tabsAction: "Turn on"
            property bool notifications: false
            property bool login: false
            property bool highlightAccessibility: false
            property bool firstRun: true
            property int reminderWindowHours: 36
            property string loginError: ""
            property string notificationsError: ""
            property int refreshes: 0
            property string calls: ""
            function refresh() { refreshes++ }
            function checkAgain() { calls += "checkAgain," }
            function allowNotifications() { calls += "allow," }
            function turnOnLogin() { calls += "turnOn," }
            function turnOnTabReading() { calls += "tabs," }
            function enter() { calls += "enter," }
        }
    }
    Component {
        id: viewComponent
        FirstLaunchView {}
    }

    property QtObject model
    property Item view

    function init() {
        model = createTemporaryObject(modelComponent, testCase)
        view = createTemporaryObject(viewComponent, testCase, { permissions: model })
        waitForRendering(view)
    }
    function child(name) { return findChild(view, name) }
    function shown(card, name) {
        const item = findChild(child(card), name)
        return item !== null && item.visible
    }

    function test_stepsShowWhatIsInPlace_data() {
        return [
            { tag: "nothing in place", trusted: false, notifications: false, login: false },
            { tag: "everything in place", trusted: true, notifications: true, login: true },
            { tag: "only the lock", trusted: true, notifications: false, login: false },
        ]
    }
    function test_stepsShowWhatIsInPlace(data) {
        model.trusted = data.trusted
        model.notifications = data.notifications
        model.login = data.login
        compare(shown("lockCard", "doneText"), data.trusted)
        compare(shown("lockCard", "notAvailable"), !data.trusted)
        compare(shown("lockCard", "checkAgain"), !data.trusted)
        compare(shown("lockCard", "lockReason"), !data.trusted)
        compare(findChild(child("lockCard"), "badgeText").text, data.trusted ? "✓" : "1")
        compare(shown("notificationsCard", "allow"), !data.notifications)
        compare(shown("notificationsCard", "doneText"), data.notifications)
        compare(shown("loginCard", "turnOn"), !data.login)
        compare(findChild(child("loginCard"), "doneText").text, "On")
    }

    // Reading tabs is its own step, with the desktop's switch as it stands.
    function test_browserTabsStep() {
        compare(findChild(child("tabsCard"), "badgeText").text, "2")
        compare(findChild(child("loginCard"), "badgeText").text, "4")
        verify(shown("tabsCard", "turnOnTabs"))
        verify(!shown("tabsCard", "doneText"))
        verify(!shown("tabsCard", "tabsError"))
        // The lock no longer speaks for reading tabs.
        verify(findChild(child("lockCard"), "cardBody").text.indexOf("tab") < 0)
        mouseClick(child("turnOnTabs"))
        compare(model.calls, "tabs,")

        model.tabsError = "The desktop did not keep accessibility on."
        verify(shown("tabsCard", "tabsError"))
        model.tabsError = ""
        model.tabsAvailable = false
        compare(findChild(child("tabsCard"), "tabsError").text.indexOf("no accessibility bus") > 0, true)
        // The button says what it does, and goes where it could do nothing.
        model.tabsAction = "Start"
        compare(child("turnOnTabs").text, "Start")
        model.tabsAction = ""
        verify(!shown("tabsCard", "turnOnTabs"))
        model.tabsAction = "Turn on"

        model.tabsAvailable = true
        model.tabsOn = true
        verify(shown("tabsCard", "doneText"))
        compare(findChild(child("tabsCard"), "doneText").text, "On")
        verify(!shown("tabsCard", "turnOnTabs"))
        compare(findChild(child("tabsCard"), "badgeText").text, "✓")
    }

    // Four steps with a reason under the browser one are taller than 640:
    // the view asks for the height, and a shorter window scrolls the card.
    function test_aTallCardIsWholeInTheViewOrScrolls() {
        model.tabsError = "This desktop runs no accessibility bus. Install at-spi2-core, log out and in again, then turn this on."
        const card = child("welcomeCard")
        const scroller = card.parent.parent
        tryVerify(() => view.implicitHeight > 640 && view.implicitHeight === card.height + 40)
        view.height = 560
        waitForRendering(view)
        verify(scroller.interactive)
        compare(scroller.contentHeight, view.implicitHeight)
        verify(card.y >= 0 && card.y + card.height <= scroller.contentHeight, "card at " + card.y + "+" + card.height)
    }

    function test_withoutTheSwitchThreeSteps() {
        model.tabsOffered = false
        verify(!child("tabsCard").visible)
        compare(findChild(child("notificationsCard"), "badgeText").text, "2")
        compare(findChild(child("loginCard"), "badgeText").text, "3")
    }

    function test_highlightOnlyWhileLockingIsMissing() {
        compare(child("lockCard").border.width, 0)
        model.highlightAccessibility = true
        compare(child("lockCard").border.width, 2)
        model.trusted = true
        compare(child("lockCard").border.width, 0)
    }

    function test_footerOnAFirstRunAndLater() {
        const button = child("enter")
        compare(button.text, "Enter DeckBuilder ›")
        verify(child("footerText").text.indexOf("DeckBuilder: select from curated sets") > 0)
        model.firstRun = false
        compare(button.text, "Done")
        compare(child("footerText").text, "You can change all of this later in Settings.")
        mouseClick(button)
        compare(model.calls, "enter,")
    }

    function test_theReminderHoursStandInTheNotificationsText() {
        model.reminderWindowHours = 48
        verify(findChild(child("notificationsCard"), "cardBody").text
               .startsWith("For the 5-minute session nag and the 48-hour reminder alerts"))
    }

    function test_buttonsAskTheModelAndALoginFailureShows() {
        mouseClick(child("checkAgain"))
        mouseClick(child("allow"))
        mouseClick(child("turnOn"))
        compare(model.calls, "checkAgain,allow,turnOn,")
        verify(!shown("loginCard", "loginError"))
        model.loginError = "autostart: Permission denied"
        verify(shown("loginCard", "loginError"))
        verify(shown("loginCard", "turnOn"))
        verify(!shown("notificationsCard", "notificationsError"))
        model.notificationsError = "No notification service is running."
        verify(shown("notificationsCard", "notificationsError"))
        verify(shown("notificationsCard", "allow"))
    }

    function test_refreshesEverySecondWhileShown() {
        tryVerify(() => model.refreshes >= 2, 2500)
    }
}
