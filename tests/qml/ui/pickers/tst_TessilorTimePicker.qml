import QtQuick
import QtQuick.Window
import QtTest
import Tessilor
import "PickerTestSupport.js" as Support

TestCase {
    id: testCase
    name: "TessilorTimePicker"
    when: windowShown

    // Items live in a window of their own, where the test's mouse reaches them.
    Component {
        id: windowComponent
        Window { width: 400; height: 400; visible: true }
    }

    property Window win

    function init() {
        win = createTemporaryObject(windowComponent, testCase)
        win.requestActivate()
        tryVerify(() => win.active)
    }

    Component {
        id: ownerComponent
        Item {
            id: owner
            property date value
            property int writes: 0
            property int dones: 0
            property alias picker: picker
            TessilorTimePicker {
                id: picker
                date: owner.value
                onEdited: (value) => { owner.writes++; owner.value = value }
                onDone: owner.dones++
            }
        }
    }

    function initTestCase() {
        PickerCalendar.zoneId = "Europe/Berlin"
    }

    function make(iso) {
        const owner = createTemporaryObject(ownerComponent, win.contentItem, { value: Support.at(iso) })
        waitForRendering(owner.picker)
        return owner
    }

    function column(owner, name) {
        return Support.byName(owner.picker, name)
    }

    // What the picker shows selected: hour, minute and half of the day.
    function selection(owner) {
        return [String(column(owner, "hours").selectedValue),
                column(owner, "minutes").textOf(column(owner, "minutes").selectedValue),
                column(owner, "am").selected ? "AM" : "PM"]
    }

    function tap(owner, what) {
        if (what === "AM" || what === "PM")
            return mouseClick(column(owner, what.toLowerCase()))
        if (what.indexOf(":") > 0 || what === "Noon")
            return mouseClick(column(owner, "preset " + what))
        const [name, text] = what.split(" ")
        const list = column(owner, name)
        list.positionViewAtIndex(Support.columnTexts(list).indexOf(text), ListView.Center)
        const cell = Support.columnCell(list, text)
        verify(cell, what)
        mouseClick(cell)
    }

    function test_tapsKeepTheOtherHalfOfTheTime_data() {
        return [
            { tag: "00:30 selects 12, 30, AM; 12 keeps it", date: "2026-03-11T00:30:00+01:00",
              shows: ["12", "30", "AM"], tap: "hours 12", expected: "2026-03-11T00:30:00+01:00" },
            { tag: "PM at 00:30 is 12:30 the same day", date: "2026-03-11T00:30:00+01:00",
              shows: ["12", "30", "AM"], tap: "PM", expected: "2026-03-11T12:30:00+01:00" },
            { tag: "AM at noon is midnight of the same day", date: "2026-03-11T12:00:00+01:00",
              shows: ["12", "00", "PM"], tap: "AM", expected: "2026-03-11T00:00:00+01:00" },
            { tag: "an hour keeps the evening and the odd minute", date: "2026-03-11T21:07:45+01:00",
              shows: ["9", "07", "PM"], tap: "hours 3", expected: "2026-03-11T15:07:00+01:00" },
            { tag: "a minute keeps the hour", date: "2026-03-11T21:07:45+01:00",
              shows: ["9", "07", "PM"], tap: "minutes 10", expected: "2026-03-11T21:10:00+01:00" },
            { tag: "the last preset", date: "2026-03-11T09:05:00+01:00",
              shows: ["9", "05", "AM"], tap: "11:59 PM", expected: "2026-03-11T23:59:00+01:00" },
            { tag: "the noon preset", date: "2026-03-11T09:05:00+01:00",
              shows: ["9", "05", "AM"], tap: "Noon", expected: "2026-03-11T12:00:00+01:00" },
            { tag: "the selected value still writes, with seconds 0", date: "2026-03-11T09:05:30+01:00",
              shows: ["9", "05", "AM"], tap: "minutes 05", expected: "2026-03-11T09:05:00+01:00" },
            { tag: "a time the clocks skip becomes the next existing time",
              date: "2025-03-30T01:15:00+01:00", shows: ["1", "15", "AM"], tap: "hours 2",
              expected: "2025-03-30T03:00:00+02:00" },
            { tag: "a repeated time takes its first occurrence",
              date: "2025-10-26T01:30:00+02:00", shows: ["1", "30", "AM"], tap: "hours 2",
              expected: "2025-10-26T02:30:00+02:00" },
        ]
    }

    function test_tapsKeepTheOtherHalfOfTheTime(data) {
        const owner = make(data.date)
        compare(selection(owner), data.shows)
        tap(owner, data.tap)
        compare(owner.writes, 1)
        compare(owner.value.toISOString(), Support.at(data.expected).toISOString())
    }

    function test_columnsListTheirValues() {
        const owner = make("2026-03-11T21:07:45+01:00")
        const hours = Support.columnTexts(column(owner, "hours"))
        compare(hours[0], "1")
        compare(hours[11], "12")
        compare(Support.columnTexts(column(owner, "minutes")).slice(0, 4), ["00", "05", "07", "10"])
        tap(owner, "minutes 10")
        compare(Support.columnTexts(column(owner, "minutes")).length, 12, "07 is gone once 10 is picked")
        tap(owner, "11:59 PM")
        compare(Support.columnTexts(column(owner, "minutes")).slice(-2), ["55", "59"])
        compare(selection(owner), ["11", "59", "PM"])
    }

    function test_columnsOpenCentredOnTheSelection() {
        const owner = make("2026-03-11T18:40:00+01:00")
        const hours = column(owner, "hours")
        const cell = Support.columnCell(hours, "6")
        const middle = cell.mapToItem(hours, 0, cell.height / 2).y
        fuzzyCompare(middle, hours.height / 2, 1)
    }

    function test_doneOnlyReports() {
        const owner = make("2026-03-11T09:05:00+01:00")
        mouseClick(column(owner, "done"))
        compare(owner.dones, 1)
        compare(owner.writes, 0)
    }

    function test_theKeyboardStepsThroughAColumn() {
        const owner = make("2026-03-11T09:05:00+01:00")
        const hours = column(owner, "hours")
        hours.forceActiveFocus()
        keyClick(Qt.Key_Down)
        compare(owner.value.toISOString(), Support.at("2026-03-11T10:05:00+01:00").toISOString())
        keyClick(Qt.Key_Tab)
        verify(column(owner, "minutes").activeFocus)
        keyClick(Qt.Key_Up)
        compare(owner.value.toISOString(), Support.at("2026-03-11T10:00:00+01:00").toISOString())
        keyClick(Qt.Key_Tab)
        verify(column(owner, "am").activeFocus)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Space)
        compare(owner.value.toISOString(), Support.at("2026-03-11T22:00:00+01:00").toISOString())
    }
}
