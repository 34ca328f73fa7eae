import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "MainWindowView"
    when: windowShown
    visible: true
    width: 1240
    height: 760

    // Stands in for the main window's model.
    Component {
        id: shellComponent
        QtObject {
            property int section: 1
            property int home: 1
            property string pageTitle: "Calendar"
            property url screenUrl: ""
            property QtObject services: QtObject { objectName: "services" }
            property var sidebar: [
                { section: 0, title: "Decks", icon: "rectangle.stack" },
                { section: 1, title: "Calendar", icon: "calendar" },
                { section: 2, title: "Reminders", icon: "bell" },
                { section: 3, title: "Stats", icon: "chart.bar" },
                { section: 4, title: "Settings", icon: "gearshape" },
            ]
            property string tierColor: "#dc2626"
            property int tierMinutes: 25
            property string nextLockText: "· not scheduled"
            property string lastError: ""
            property string lastMessage: ""
            property bool putAway: false
            property string selected: ""
            property int dismissedErrors: 0
            function select(s) { selected += s + "," }
            function dropUrls(urls) { return urls.length > 0 }
            function dismissError() { dismissedErrors++ }
            function dismissMessage() {}
        }
    }
    Component {
        id: viewComponent
        MainWindowView {}
    }

    property QtObject shell
    property Item view

    function init() {
        shell = createTemporaryObject(shellComponent, testCase)
        view = createTemporaryObject(viewComponent, testCase, { shell: shell, width: 1240, height: 760 })
        waitForRendering(view)
    }

    function test_aBuiltScreenReplacesTheTitleAndTakesTheServices() {
        const page = findChild(view, "sectionPage")
        verify(page.visible)
        shell.screenUrl = Qt.resolvedUrl("ScreenStub.qml")
        const loader = findChild(view, "screenLoader")
        tryCompare(loader, "status", Loader.Ready)
        verify(!page.visible)
        compare(loader.item.shell, shell)
        compare(loader.item.services.objectName, "services")
        shell.screenUrl = ""
        tryCompare(loader, "item", null)
        verify(page.visible)
    }

    // Put away, the window lets go of a screen that says it holds no input,
    // and makes it again when it shows; a screen with input (or one that
    // does not say) is kept.
    function test_aPutAwayWindowKeepsOnlyAScreenThatHoldsInput() {
        shell.screenUrl = Qt.resolvedUrl("ScreenStub.qml")
        const loader = findChild(view, "screenLoader")
        tryCompare(loader, "status", Loader.Ready)
        for (const holds of [undefined, true, false]) {
            const screen = loader.item
            if (holds !== undefined)
                screen.holdsInput = holds
            shell.putAway = true
            if (holds === false)
                tryCompare(loader, "item", null)
            else
                compare(loader.item, screen, "held: " + holds)
            shell.putAway = false
            tryCompare(loader, "status", Loader.Ready)
            compare(loader.item.shell, shell)
        }
    }

    function test_theHomeRowIsSelectedAndARowClickAsksForItsSection() {
        const rows = ["Decks", "Calendar", "Reminders", "Stats", "Settings"]
        // The deck builder is shown: its home, Decks, is the selected row.
        shell.section = 5
        shell.home = 0
        for (let i = 0; i < rows.length; ++i)
            compare(findChild(view, "row_" + rows[i]).selected, i === 0, rows[i])
        mouseClick(findChild(view, "row_Decks"))
        mouseClick(findChild(view, "row_Stats"))
        compare(shell.selected, "0,3,")
    }

    function test_thePageShowsItsTitle() {
        shell.pageTitle = "Import schedule"
        compare(findChild(view, "pageTitle").text, "Import schedule")
    }

    function test_theWellShowsMinutesAndTheNextLock() {
        compare(findChild(view, "minutesText").text, "25 min")
        compare(findChild(view, "nextLockText").text, "· not scheduled")
        shell.nextLockText = "· next 3:45 PM"
        compare(findChild(view, "nextLockText").text, "· next 3:45 PM")
    }

    // The longest next-lock text stays inside the sidebar's well at every
    // window size: beside the minutes where it fits, else on its own line
    // without a "·" to begin it.
    function test_theNextLockTextStaysInsideTheWell_data() {
        return [{ tag: "1366x768", width: 1366, height: 768 },
                { tag: "1280x800", width: 1280, height: 800 },
                { tag: "1920x1080", width: 1920, height: 1080 }]
    }
    function test_theNextLockTextStaysInsideTheWell(data) {
        view.width = data.width
        view.height = data.height
        shell.nextLockText = "· after the rest day"
        waitForRendering(view)
        const well = findChild(view, "bufferWell")
        const beside = findChild(view, "nextLockText")
        const line = findChild(view, "nextLockLine")
        const shown = beside.visible ? beside : line
        verify(beside.visible !== line.visible)
        const right = shown.mapToItem(well, shown.contentWidth, 0).x
        verify(right <= well.width - well.rightPadding + 0.5,
               "ends at " + right + " in a well of " + well.width)
        if (line.visible)
            compare(line.text, "after the rest day")
    }

    function test_theLastErrorShowsAsPlainTextUntilDismissed() {
        const notice = findChild(view, "errorNotice")
        verify(!notice.visible)
        shell.lastError = "<i>notes.json</i> is not a Tessilor deck, schedule, reminders or settings file."
        verify(notice.visible)
        // The page ends above the notice: nothing of it lies under the notice.
        const loader = findChild(view, "screenLoader")
        waitForRendering(view)
        const pageEnd = loader.mapToItem(view, 0, loader.height).y
        const noticeTop = notice.mapToItem(view, 0, 0).y
        verify(pageEnd <= noticeTop, "the page ends at " + pageEnd + ", the notice starts at " + noticeTop)
        compare(findChild(notice, "noticeText").textFormat, Text.PlainText)
        mouseClick(findChild(notice, "dismiss"))
        compare(shell.dismissedErrors, 1)
    }

    function test_aScreenWithItsOwnErrorLineIsNotEchoed() {
        const notice = findChild(view, "errorNotice")
        shell.lastError = "Could not save the setting."
        verify(notice.visible)
        shell.screenUrl = Qt.resolvedUrl("ErrorLineScreenStub.qml")
        tryCompare(findChild(view, "screenLoader"), "status", Loader.Ready)
        verify(!notice.visible)
        shell.screenUrl = Qt.resolvedUrl("ScreenStub.qml")
        tryVerify(() => notice.visible)
    }
}
