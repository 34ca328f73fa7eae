import QtQuick
import QtQuick.Window
import QtTest
import Tessilor
import "PickerTestSupport.js" as Support

TestCase {
    id: testCase
    name: "TessilorCalendarPicker"
    when: windowShown

    // Items live in a window of their own, where the test's mouse reaches them.
    Component {
        id: windowComponent
        Window { width: 400; height: 500; visible: true }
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
            TessilorCalendarPicker {
                id: picker
                date: owner.value
                onEdited: (value) => { owner.writes++; owner.value = value }
                onDone: owner.dones++
            }
        }
    }

    function initTestCase() {
        PickerCalendar.zoneId = "Europe/Berlin"
        PickerCalendar.fixedNow = Support.at("2026-03-11T09:05:00+01:00")
    }

    function make(iso) {
        const owner = createTemporaryObject(ownerComponent, win.contentItem, { value: Support.at(iso) })
        waitForRendering(owner.picker)
        return owner
    }

    function title(owner) {
        return Support.byName(owner.picker, "monthTitle").text
    }

    function clickDay(owner, day) {
        const cell = Support.dayCell(owner.picker, day)
        verify(cell, day + " is on the grid")
        mouseClick(cell)
    }

    function test_showsTheSelectedMonthFromItsSunday_data() {
        return [
            { tag: "month starting on Sunday", date: "2026-03-03T14:30:15+01:00",
              title: "March 2026", first: "2026-03-01", last: "2026-04-11" },
            { tag: "month starting on Saturday", date: "2025-03-30T12:00:00+02:00",
              title: "March 2025", first: "2025-02-23", last: "2025-04-05" },
        ]
    }

    function test_showsTheSelectedMonthFromItsSunday(data) {
        const owner = make(data.date)
        compare(title(owner), data.title)
        const cells = Support.findAll(owner.picker, (item) => item.cell !== undefined && item.cell)
        compare(cells.length, 42)
        compare(cells[0].cell.day, data.first)
        compare(cells[41].cell.day, data.last)
    }

    function test_aPickedDayKeepsTheTimeOfDay_data() {
        return [
            { tag: "same month", date: "2026-03-03T14:30:15+01:00", day: "2026-03-20",
              expected: "2026-03-20T14:30:15+01:00", title: "March 2026" },
            { tag: "a greyed day of the next month; the grid stays", date: "2026-03-03T14:30:15+01:00",
              day: "2026-04-02", expected: "2026-04-02T14:30:15+02:00", title: "March 2026" },
            { tag: "a time the clocks skip becomes the end of the gap",
              date: "2025-03-29T02:30:00+01:00", day: "2025-03-30",
              expected: "2025-03-30T03:00:00+02:00", title: "March 2025" },
            { tag: "a repeated time takes its first occurrence",
              date: "2025-10-25T02:30:00+02:00", day: "2025-10-26",
              expected: "2025-10-26T02:30:00+02:00", title: "October 2025" },
        ]
    }

    function test_aPickedDayKeepsTheTimeOfDay(data) {
        const owner = make(data.date)
        clickDay(owner, data.day)
        compare(owner.value.getTime(), Support.at(data.expected).getTime())
        compare(owner.writes, 1)
        compare(title(owner), data.title)
        const cell = Support.dayCell(owner.picker, data.day)
        verify(cell.selected, "the picked day shows as selected")
        compare(cell.contentItem.color, Qt.color("white"))
    }

    function test_arrowsChangeOnlyTheMonthOnDisplay() {
        const owner = make("2026-01-31T10:00:00+01:00")
        mouseClick(Support.byName(owner.picker, "nextMonth"))
        compare(title(owner), "February 2026")
        mouseClick(Support.byName(owner.picker, "nextMonth"))
        compare(title(owner), "March 2026")
        mouseClick(Support.byName(owner.picker, "previousMonth"))
        compare(title(owner), "February 2026")
        compare(owner.writes, 0)
        compare(owner.value.getTime(), Support.at("2026-01-31T10:00:00+01:00").getTime())
    }

    function test_todayReturnsToTheCurrentMonthAndKeepsTheTime() {
        const owner = make("2026-01-20T14:30:15+01:00")
        mouseClick(Support.byName(owner.picker, "previousMonth"))
        mouseClick(Support.byName(owner.picker, "today"))
        compare(owner.value.getTime(), Support.at("2026-03-11T14:30:15+01:00").getTime())
        compare(title(owner), "March 2026")
        compare(owner.dones, 0, "Today does not close")
    }

    function test_todayIsRingedUnlessSelected() {
        const owner = make("2026-03-20T12:00:00+01:00")
        compare(Support.dayCell(owner.picker, "2026-03-11").background.border.width, 1.5)
        compare(Support.dayCell(owner.picker, "2026-03-20").background.border.width, 0)
        clickDay(owner, "2026-03-11")
        compare(Support.dayCell(owner.picker, "2026-03-11").background.border.width, 0)

        // A new day (here: a pinned now moved on) moves the ring on an open calendar.
        PickerCalendar.fixedNow = Support.at("2026-03-12T10:00:00+01:00")
        compare(Support.dayCell(owner.picker, "2026-03-12").background.border.width, 1.5)
        PickerCalendar.fixedNow = Support.at("2026-03-11T09:05:00+01:00")
    }

    function test_doneOnlyReports() {
        const owner = make("2026-03-20T12:00:00+01:00")
        mouseClick(Support.byName(owner.picker, "done"))
        compare(owner.dones, 1)
        compare(owner.writes, 0)
    }

    function test_theKeyboardPicksDaysAndPagesMonths() {
        const owner = make("2026-03-30T08:00:00+02:00")
        const grid = Support.byName(owner.picker, "dayGrid")
        grid.forceActiveFocus()
        keyClick(Qt.Key_Right)
        compare(owner.value.getTime(), Support.at("2026-03-31T08:00:00+02:00").getTime())
        keyClick(Qt.Key_Down)
        compare(owner.value.getTime(), Support.at("2026-04-07T08:00:00+02:00").getTime())
        compare(title(owner), "April 2026", "the month follows a day picked beyond it")
        keyClick(Qt.Key_PageDown)
        compare(title(owner), "May 2026")
        compare(owner.writes, 2)
        keyClick(Qt.Key_Return)
        compare(owner.dones, 1)
    }
}
