import QtQuick
import QtQuick.Window
import QtTest
import Tessilor
import "PickerTestSupport.js" as Support

TestCase {
    id: testCase
    name: "DateFields"
    when: windowShown

    // Items live in a window of their own, where the test's mouse reaches them.
    Component {
        id: windowComponent
        Window { width: 700; height: 600; visible: true }
    }

    property Window win

    function init() {
        win = createTemporaryObject(windowComponent, testCase)
        win.requestActivate()
        tryVerify(() => win.active)
    }

    Component {
        id: rowComponent
        Item {
            id: owner
            property date value: Support.at("2026-03-11T09:05:00+01:00")
            property alias row: row
            width: 500
            DateTimeField {
                id: row
                x: 10; y: 10; width: owner.width - 20
                date: owner.value
                onEdited: (value) => owner.value = value
            }
        }
    }

    function initTestCase() {
        PickerCalendar.zoneId = "Europe/Berlin"
        PickerCalendar.fixedNow = Support.at("2026-03-11T09:05:00+01:00")
    }

    function make(properties) {
        const owner = createTemporaryObject(rowComponent, win.contentItem, properties || {})
        waitForRendering(owner)
        return owner
    }

    function test_showsTheDateAndTime() {
        const owner = make()
        compare(owner.row.dateField.text, "Wed, Mar 11, 2026")
        compare(owner.row.timeField.text, "9:05\u202FAM")
        compare(owner.row.dateField.symbol, "calendar")
        compare(owner.row.timeField.symbol, "clock")
    }

    function test_aDayPickKeepsTheTimeAndDoneCloses() {
        const owner = make()
        const time = owner.row.timeField.text
        mouseClick(owner.row.dateField)
        tryVerify(() => owner.row.dateField.popover.shown)
        const picker = owner.row.dateField.popover.contentItem
        mouseClick(Support.dayCell(picker, "2026-03-20"))
        compare(owner.row.dateField.text, "Fri, Mar 20, 2026")
        compare(owner.row.timeField.text, time)
        verify(owner.row.dateField.popover.shown, "a pick does not close the calendar")
        mouseClick(Support.byName(picker, "done"))
        verify(!owner.row.dateField.popover.shown)
        compare(owner.row.dateField.open, false)
        compare(owner.row.dateField.text, "Fri, Mar 20, 2026")
    }

    function test_aTimePickKeepsTheDay() {
        const owner = make()
        const day = owner.row.dateField.text
        mouseClick(owner.row.timeField)
        tryVerify(() => owner.row.timeField.popover.shown)
        const picker = owner.row.timeField.popover.contentItem
        mouseClick(Support.byName(picker, "preset 5:00 PM"))
        compare(owner.row.timeField.text, "5:00\u202FPM")
        compare(owner.row.dateField.text, day)
        compare(owner.value.toISOString(), Support.at("2026-03-11T17:00:00+01:00").toISOString())
    }

    // Opened from its field, the picker shows the chosen hour in the middle of
    // its column, and a click in the minutes takes the keyboard there.
    function test_theTimePickerOpensOnTheHourAndFollowsAClick() {
        const owner = make({ value: Support.at("2026-03-11T21:35:00+01:00") })
        mouseClick(owner.row.timeField)
        tryVerify(() => owner.row.timeField.popover.shown)
        const picker = owner.row.timeField.popover.contentItem
        const hours = Support.byName(picker, "hours")
        const minutes = Support.byName(picker, "minutes")
        waitForRendering(picker)
        tryVerify(() => {
            const cell = Support.columnCell(hours, "9")
            return cell && Math.abs(cell.mapToItem(hours, 0, cell.height / 2).y - hours.height / 2) <= 1
        }, 1000, "the hour 9 is centred in its column")

        const cell = Support.columnCell(minutes, "40")
        verify(cell.mapToItem(minutes, 0, 0).y >= 0 && cell.mapToItem(minutes, 0, cell.height).y <= minutes.height)
        mouseClick(cell)
        compare(owner.row.timeField.text, "9:40\u202FPM")
        verify(minutes.activeFocus, "the minutes take the keyboard")
        keyClick(Qt.Key_Down)
        compare(owner.row.timeField.text, "9:45\u202FPM")
    }

    function cleanup() {
        PickerCalendar.localeName = ""
    }

    // The fields write the day and time as the locale does, in its clock; the
    // calendar's weekday initials and the time picker's dial stay English.
    function test_theFieldsFollowTheLocale_data() {
        return [
            { tag: "en_US", date: "Thu, Dec 3, 2026", time: "8:00\u202FAM", month: "December 2026",
              picked: "5:00\u202FPM" },
            { tag: "de_DE", date: "Do., 3. Dez. 2026", time: "08:00", month: "Dezember 2026",
              picked: "17:00" },
            { tag: "en_GB", date: "Thu, 3 Dec 2026", time: "08:00", month: "December 2026",
              picked: "17:00" },
        ]
    }

    function test_theFieldsFollowTheLocale(data) {
        PickerCalendar.localeName = data.tag
        const owner = make({ value: Support.at("2026-12-03T08:00:00+01:00") })
        compare(owner.row.dateField.text, data.date)
        compare(owner.row.timeField.text, data.time)

        mouseClick(owner.row.dateField)
        tryVerify(() => owner.row.dateField.popover.shown)
        const calendar = owner.row.dateField.popover.contentItem
        compare(Support.byName(calendar, "monthTitle").text, data.month)
        const row = Support.byName(calendar, "weekdays")
        const weekdays = []
        for (let i = 0; i < row.children.length; ++i) {
            if (row.children[i].text !== undefined)
                weekdays.push(row.children[i].text)
        }
        compare(weekdays, ["Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"])
        mouseClick(Support.byName(calendar, "done"))

        mouseClick(owner.row.timeField)
        tryVerify(() => owner.row.timeField.popover.shown)
        const dial = owner.row.timeField.popover.contentItem
        mouseClick(Support.byName(dial, "preset 5:00 PM"))
        compare(Support.byName(dial, "pm").text, "PM")
        compare(owner.row.timeField.text, data.picked)
    }

    function test_sizes_data() {
        return [
            { tag: "height 48", height: 48, font: 16, width: 500 },
            { tag: "height 40", height: 40, font: 13, width: 500 },
            { tag: "height 40, wide row", height: 40, font: 13, width: 680 },
        ]
    }

    function test_sizes(data) {
        const owner = make({ width: data.width })
        owner.row.height = data.height
        compare(owner.row.dateField.font.pixelSize, data.font)
        compare(owner.row.timeField.font.pixelSize, data.font)
        compare(owner.row.timeField.width, 118)
        compare(owner.row.dateField.width, owner.row.width - 8 - 118)
        compare(owner.row.dateField.height, data.height)
    }

    function test_theKeyboardOpensAPickerAndPicks_data() {
        return [
            { tag: "a day from the date field", field: "dateField", key: Qt.Key_Right,
              expected: "2026-03-12T09:05:00+01:00" },
            { tag: "an hour from the time field", field: "timeField", key: Qt.Key_Down,
              expected: "2026-03-11T10:05:00+01:00" },
        ]
    }

    function test_theKeyboardOpensAPickerAndPicks(data) {
        const owner = make()
        const field = owner.row[data.field]
        field.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryVerify(() => field.popover.shown)
        keyClick(data.key)
        compare(owner.value.toISOString(), Support.at(data.expected).toISOString())
        keyClick(Qt.Key_Escape)
        verify(!field.popover.shown)
        verify(field.activeFocus)
    }

    function test_fieldsTakeTheTabOrder() {
        const owner = make()
        owner.row.dateField.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        verify(owner.row.timeField.activeFocus)
    }
}
