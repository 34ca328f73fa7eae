import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "HoldRow"
    width: 400
    height: 200
    visible: true
    when: windowShown

    Component {
        id: holdRow
        HoldRow {
            property int runs: 0
            x: 20
            y: 20
            width: 340
            title: "Override"
            hint: "hold 3 s"
            clock: FakeClockSource {}
            onCompleted: runs++
        }
    }

    function test_releaseBeforeThreeSecondsRunsNothing() {
        const row = createTemporaryObject(holdRow, testCase)
        mousePress(row)
        compare(row.shownTitle, "Keep holding…")
        row.clock.advance(2900)
        verify(row.progress > 0.9)
        mouseRelease(row)
        row.clock.advance(1000)
        compare(row.runs, 0)
        compare(row.progress, 0)
        compare(row.shownTitle, "Override")
    }

    function test_holdingThreeSecondsRunsOnceWithoutWaitingForTheRelease() {
        const row = createTemporaryObject(holdRow, testCase)
        mousePress(row)
        row.clock.advance(3000)
        compare(row.runs, 1)
        compare(row.progress, 0)
        compare(row.pressing, false)
        row.clock.advance(5000)
        mouseRelease(row)
        compare(row.runs, 1)
    }

    function test_movingAwayEndsTheHold() {
        const row = createTemporaryObject(holdRow, testCase)
        mousePress(row, 10, 10)
        mouseMove(row, 50, 10)
        row.clock.advance(3000)
        compare(row.runs, 0)
        compare(row.progress, 0)
    }

    function test_aDisabledRowIsDimmedAndIgnoresPresses() {
        const row = createTemporaryObject(holdRow, testCase, { enabled: false })
        compare(row.opacity, 0.5)
        mousePress(row)
        row.clock.advance(3000)
        mouseRelease(row)
        compare(row.runs, 0)
        compare(row.pressing, false)
    }
}
