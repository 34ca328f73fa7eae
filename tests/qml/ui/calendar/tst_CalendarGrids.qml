import QtQuick
import QtTest
import Tessilor

// Where the week and month grids put the schedule, and what a click on them
// asks for. The week is Monday 10 to Sunday 16 March 2025, in Berlin (UTC+1).
TestCase {
    id: testCase
    name: "CalendarGrids"
    width: 1280
    height: 860
    visible: true
    when: windowShown

    Component {
        id: stageComponent
        CalendarStage {}
    }

    function makeStage() {
        const stage = createTemporaryObject(stageComponent, testCase)
        verify(stage)
        return stage
    }
    function weekGrid(stage) {
        tryVerify(() => stage.first("weekBody") !== null)
        return stage.first("weekBody").parent.parent
    }
    function berlin(day, hour, minute) {
        return Date.UTC(2025, 2, day, hour - 1, minute)
    }

    function test_weekBlocksSitInTheirDayAtTheirHours() {
        const stage = makeStage()
        const grid = weekGrid(stage)
        const blocks = stage.all("occurrence")
        compare(blocks.length, 3)
        // Tuesday 10:00 for 95 minutes, Wednesday 16:30 for 60, Friday 10:00 for 95.
        const expected = [[1, 10, 95], [2, 16.5, 60], [4, 10, 95]]
        for (let i = 0; i < blocks.length; ++i) {
            const day = blocks[i].parent
            compare(day.x, grid.dayWidth * expected[i][0] + 4, "column of block " + i)
            compare(blocks[i].width, grid.dayWidth - 8)
            compare(blocks[i].y, expected[i][1] * 44)
            fuzzyCompare(blocks[i].height, expected[i][2] * 44 / 60, 0.001)
        }
        compare(blocks[0].Accessible.name, "Maths revision · 3 blocks")
        compare(blocks[1].Accessible.name, "Essay")
        // The start hour's row is at the top of the body.
        compare(stage.first("weekBody").contentY, 7 * 44)
    }

    function test_aClickInADayColumnAsksForASessionAtThatHour_data() {
        return [
            { tag: "near the bottom of 10 o'clock", day: 0, y: 10 * 44 + 43, start: berlin(10, 10, 0) },
            { tag: "the first row", day: 3, y: 2, start: berlin(13, 0, 0) },
            { tag: "on the last row", day: 6, y: 23 * 44 + 10, start: berlin(16, 23, 0) },
        ]
    }
    function test_aClickInADayColumnAsksForASessionAtThatHour(data) {
        const stage = makeStage()
        const grid = weekGrid(stage)
        const body = stage.first("weekBody")
        body.contentY = Math.max(0, Math.min(data.y - 100, body.contentHeight - body.height))
        const place = stage.all("emptyPlace")[data.day]
        mouseClick(place, 20, data.y)
        verify(stage.calendar.editor !== null)
        verify(stage.calendar.editor.isNew)
        compare(stage.calendar.editor.start.getTime(), data.start)
    }

    function test_aClickOnABlockOpensThatOccurrence() {
        const stage = makeStage()
        weekGrid(stage)
        mouseClick(stage.all("occurrence")[2])
        const editor = stage.calendar.editor
        verify(editor !== null)
        compare(editor.weekdayName, "Friday")
        compare(editor.start.getTime(), berlin(14, 10, 0))
        tryVerify(() => stage.first("save") !== null, 2000, "the sheet is on screen")
    }

    function test_theMonthPlacesDaysAndTellsChipsFromCells() {
        const stage = makeStage()
        stage.calendar.mode = 1
        tryCompare(stage.all("dayCell"), "length", 42)
        const cells = stage.all("dayCell")
        // March 2025 begins on a Saturday: the grid starts on Monday 24 February.
        const cellOf = (index) => cells[index].parent.parent
        const grid = cellOf(0).parent.parent
        compare(cellOf(0).x, 0)
        compare(cellOf(15).x, grid.cellWidth * 1)
        compare(cellOf(15).y, 44 + 2 * grid.rowHeight)
        compare(cells[0].parent.opacity, 0.55) // 24 February, outside the month
        compare(cells[15].parent.opacity, 1)

        const chips = stage.all("occurrenceChip")
        compare(chips.length, 9) // Tuesdays and Fridays from the 11th, and the essay
        compare(chips[0].contentItem.text, "10:00 AM Maths revision")
        mouseClick(chips[0])
        verify(stage.calendar.editor !== null)
        compare(stage.calendar.editor.start.getTime(), berlin(11, 10, 0))
        compare(stage.calendar.mode, 1, "a chip opens its occurrence, not its week")
        stage.calendar.closeModal()

        // Beside the chip, in the same cell: that day's week.
        mouseClick(cells[15], cells[15].width - 4, cells[15].height - 4)
        compare(stage.calendar.mode, 0)
        compare(stage.calendar.title, "Mar 10 to Mar 16")
    }

    function test_aStepKeepsTheBlocksOfTheWeekAndTheirClicksFollowIt() {
        const stage = makeStage()
        weekGrid(stage)
        const before = stage.all("occurrence")
        compare(before.length, 3)
        stage.calendar.step(1) // Mar 17 to Mar 23: maths on Tuesday and Friday, no essay
        const after = stage.all("occurrence")
        compare(after.length, 2)
        verify(after[0] === before[0] && after[1] === before[2], "the maths blocks are the same items")
        compare(after[0].y, 10 * 44)
        compare(after[0].Accessible.name, "Maths revision · 3 blocks")
        mouseClick(after[0])
        verify(stage.calendar.editor !== null)
        compare(stage.calendar.editor.start.getTime(), berlin(18, 10, 0))
        stage.calendar.closeModal()

        // The week grid outlives a look at the month, and shows the week of its return.
        const body = stage.first("weekBody")
        stage.calendar.mode = 1
        tryCompare(stage.all("dayCell"), "length", 42)
        compare(stage.all("occurrence").length, 0)
        stage.calendar.today() // the week shown next follows the focus date
        stage.calendar.mode = 0
        compare(stage.first("weekBody"), body)
        compare(stage.all("occurrence").length, 3)
        compare(stage.all("dayHeader")[1].text, "Tue 11")
    }

    function test_theMonthsCellsStayAndTellTheirNewDays() {
        const stage = makeStage()
        stage.calendar.mode = 1
        tryCompare(stage.all("dayCell"), "length", 42)
        const cells = stage.all("dayCell")
        stage.calendar.step(1) // April 2025 begins on a Tuesday: the grid opens on 31 March
        compare(stage.all("dayCell")[0], cells[0])
        compare(stage.all("occurrenceChip")[0].contentItem.text, "10:00 AM Maths revision")
        compare(cells[0].parent.opacity, 0.55)
        compare(cells[1].parent.opacity, 1)
        mouseClick(stage.all("occurrenceChip")[0])
        compare(stage.calendar.editor.start.getTime(), Date.UTC(2025, 3, 1, 8, 0)) // 1 April, 10:00 summer time
    }

    // Every item of that name, shown or not.
    function made(name, item) {
        let count = item.objectName === name ? 1 : 0
        for (let i = 0; i < item.children.length; ++i)
            count += made(name, item.children[i])
        return count
    }
    function test_withoutSabbathModeNoGridMakesAHatch() {
        // A canvas paints even while hidden, and slowly: none is made unless shown.
        const stage = makeStage()
        weekGrid(stage)
        compare(made("occurrence", stage) > 0, true)
        compare(made("hatch", stage), 0)
        stage.calendar.mode = 1
        tryCompare(stage.all("dayCell"), "length", 42)
        compare(made("hatch", stage), 0)
    }

    // In Sabbath mode a Sunday is hatched and says what it holds; its
    // sessions stay on it, and can be opened.
    function test_aRestDaySaysWhetherSomethingIsScheduledOnIt() {
        const stage = makeStage()
        stage.fixture.keepSundays()
        stage.calendar.appear()
        weekGrid(stage)
        const label = () => stage.all("sabbathLabel").map((text) => text.text)
        compare(label(), ["Sabbath mode", "1 session scheduled"])
        const review = stage.all("occurrence").filter((block) => block.Accessible.name === "Morning review")
        compare(review.length, 1)
        mouseClick(review[0])
        compare(stage.calendar.editor.weekdayName, "Sunday")
        stage.calendar.closeModal()

        stage.calendar.step(1)
        compare(label(), ["Sabbath mode", "nothing scheduled"])
        stage.calendar.step(1)
        compare(label(), ["Sabbath mode", "2 sessions scheduled"])
    }
}
