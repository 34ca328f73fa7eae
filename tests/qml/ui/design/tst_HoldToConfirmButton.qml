import QtQuick
import QtQuick.Controls
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "HoldToConfirmButton"
    width: 400
    height: 200
    visible: true
    when: windowShown

    Component {
        id: holdButton
        HoldToConfirmButton {
            property int runs: 0
            x: 20
            y: 20
            title: "Reset stats"
            seconds: 5
            clock: FakeClockSource {}
            onConfirmed: runs++
        }
    }

    function test_holdingTheFullTimeRunsTheActionOnce() {
        const b = createTemporaryObject(holdButton, testCase)
        mousePress(b)
        b.clock.advance(2500)
        compare(b.label, "Hold… 3")
        compare(b.progress, 0.5)
        b.clock.advance(1950)
        compare(b.label, "Hold… 1")
        b.clock.advance(500)
        compare(b.runs, 0)
        b.clock.advance(50)
        compare(b.runs, 1)
        compare(b.progress, 0)
        compare(b.ringProgress, 0)
        compare(b.label, "Reset stats")
        b.clock.advance(5000)
        mouseRelease(b)
        compare(b.runs, 1)
    }

    function test_releasingEarlyCancelsAndTheRingEasesOut() {
        const b = createTemporaryObject(holdButton, testCase)
        mousePress(b)
        b.clock.advance(4900)
        mouseRelease(b)
        b.clock.advance(10000)
        compare(b.runs, 0)
        compare(b.progress, 0)
        compare(b.label, "Reset stats")
        // The ring empties in 0.15 s, not at once.
        verify(b.ringProgress > 0)
        tryCompare(b, "ringProgress", 0, 1000)
    }

    function test_progressFollowsTimeNotTimerFirings() {
        const b = createTemporaryObject(holdButton, testCase)
        mousePress(b)
        // The thread stalls: time moves on, no tick fires.
        b.clock.jump(3000)
        compare(b.progress, 0)
        b.clock.advance(50)
        fuzzyCompare(b.progress, 0.61, 1e-9)
        b.clock.jump(5000)
        compare(b.runs, 0)
        b.clock.advance(50)
        compare(b.runs, 1)
    }

    function test_draggingAwayKeepsTheHoldAndReleasingAnywhereEndsIt() {
        const b = createTemporaryObject(holdButton, testCase)
        mousePress(b)
        mouseMove(testCase, 390, 190)
        b.clock.advance(1000)
        verify(b.holding)
        mouseRelease(testCase, 390, 190)
        verify(!b.holding)
        compare(b.runs, 0)
    }

    function test_spaceHoldsLikeTheMouse() {
        const b = createTemporaryObject(holdButton, testCase)
        b.forceActiveFocus()
        keyPress(Qt.Key_Space)
        b.clock.advance(5000)
        keyRelease(Qt.Key_Space)
        compare(b.runs, 1)
    }

    function test_tooltipRoundsDownTheLabelRoundsUp() {
        const b = createTemporaryObject(holdButton, testCase, { seconds: 2.5 })
        compare(b.ToolTip.text, "Press and hold for 2 seconds")
        mousePress(b)
        b.clock.advance(50)
        compare(b.label, "Hold… 3")
        mouseRelease(b)
    }
}
