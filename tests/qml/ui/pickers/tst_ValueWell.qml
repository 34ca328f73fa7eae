import QtQuick
import QtQuick.Window
import QtTest
import Tessilor
import "PickerTestSupport.js" as Support

TestCase {
    id: testCase
    name: "ValueWell"
    when: windowShown

    // Items live in a window of their own, where the test's mouse reaches them.
    Component {
        id: windowComponent
        Window { width: 600; height: 600; visible: true }
    }

    property Window win

    function init() {
        win = createTemporaryObject(windowComponent, testCase)
        win.requestActivate()
        tryVerify(() => win.active)
    }

    Component {
        id: wellComponent
        ValueWell {
            id: well
            property var picks: []
            x: 20; y: 20
            options: [5, 10, 15]
            label: (minutes) => minutes + " min"
            onPick: (option) => { picks = picks.concat([option]); selected = option }
        }
    }

    Component {
        id: listComponent
        TessilorListPicker {
            property var picks: []
            label: (option) => option
            onPick: (option) => picks = picks.concat([option])
        }
    }

    function make(component, properties) {
        const item = createTemporaryObject(component, win.contentItem, properties || {})
        waitForRendering(item)
        return item
    }

    function rows(list) {
        return Support.findAll(list, (item) => item.chosen !== undefined)
    }

    function test_theWellsText_data() {
        return [
            { tag: "nothing chosen", properties: {}, text: "Choose" },
            { tag: "a selection", properties: { selected: 10 }, text: "10 min" },
            { tag: "a selection that is not an option", properties: { selected: 7 }, text: "7 min" },
            { tag: "a display text wins", properties: { selected: 10, displayText: "Mixed" }, text: "Mixed" },
            { tag: "an empty display text too", properties: { selected: 10, displayText: "" }, text: "" },
            { tag: "plain text, never markup", properties: { displayText: "<b>bold</b>" }, text: "<b>bold</b>" },
        ]
    }

    function test_theWellsText(data) {
        const well = make(wellComponent, data.properties)
        compare(well.shownText, data.text)
        const label = Support.findAll(well, (item) => item.textFormat === Text.PlainText)[0]
        compare(label.text, data.text)
    }

    // As the builder's card editor sets it: 90 wide, a long unit name is cut
    // before the chevron and nothing is drawn past the well's edge.
    function test_aNarrowedWellCutsItsTextInsideItself() {
        const well = make(wellComponent, { width: 90, displayText: "Lesson on irregular verbs" })
        const label = Support.byName(well, "wellText")
        verify(label.truncated)
        const chevron = Support.findAll(well, (item) => item.name === "chevron.down")[0]
        verify(label.x + label.width <= chevron.x, "the text ends before the chevron")
        verify(chevron.mapToItem(well, chevron.width, 0).x <= well.width, "the chevron is inside")
        well.displayText = "Week"
        verify(!label.truncated)
    }

    function test_aPickReportsAndCloses() {
        const well = make(wellComponent, { selected: 10 })
        mouseClick(well)
        tryVerify(() => well.popover.shown)
        const list = well.popover.contentItem
        compare(rows(list).map((row) => row.chosen), [false, true, false])
        waitForRendering(list)
        mouseClick(rows(list)[1])
        compare(well.picks, [10], "the selected row still picks")
        verify(!well.popover.shown)
        compare(well.open, false)

        mouseClick(well)
        tryVerify(() => well.popover.shown)
        mouseClick(rows(well.popover.contentItem)[2])
        compare(well.picks, [10, 15])
        compare(well.shownText, "15 min")
    }

    function test_aSelectionOutsideTheOptionsHighlightsNoRow() {
        const list = make(listComponent, { options: ["a", "b"], selected: "c" })
        compare(rows(list).map((row) => row.chosen), [false, false])
    }

    function test_listHeight_data() {
        return [
            { tag: "no options", count: 0, height: 0 },
            { tag: "ten rows fit", count: 10, height: 338 },
            { tag: "eleven scroll", count: 11, height: 340 },
            { tag: "thirty scroll", count: 30, height: 340 },
        ]
    }

    function test_listHeight(data) {
        const options = []
        for (let i = 0; i < data.count; ++i)
            options.push("option " + i)
        const list = make(listComponent, { options: options })
        compare(list.contentItem.height, data.height)
        compare(list.height, data.height + 40)
        verify(list.width >= 180 + 40)
    }

    function test_aLongOptionWidensTheCard() {
        const longText = "An option whose text is much longer than the narrowest card"
        const list = make(listComponent, { options: ["short", longText], selected: longText })
        const text = Support.findAll(list, (item) => item.text === longText && item.lineCount !== undefined)[0]
        compare(text.lineCount, 1)
        verify(text.x + text.implicitWidth <= text.parent.width, "not cut")
    }

    function test_theKeyboardMovesAndPicks() {
        const well = make(wellComponent, { selected: 5 })
        well.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryVerify(() => well.popover.shown)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        compare(well.picks, [10])
        verify(!well.popover.shown)
        verify(well.activeFocus, "the focus comes back to the well")
    }
}
