import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "RestDayCards"
    width: 900
    height: 900
    visible: true
    when: windowShown

    // Stands in for the rest-day engine.
    Component {
        id: fakeEngine
        QtObject {
            property date now: new Date(2025, 2, 9, 10, 0)
            property bool reminderIsFinal: false
            property real graceRemaining: 900
            property int graceMinutes: 30
            property var graces: []
            property var reasons: []
            property int hides: 0
            function startGrace(minutes) { graces.push(minutes) }
            function takeException(reason) { reasons.push(reason) }
            function hideReminder() { hides++ }
        }
    }
    Component {
        id: restDay
        RestDayCard { width: 680 }
    }
    Component {
        id: graceCard
        GraceReminderCard {}
    }

    function child(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = child(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function textOf(button) { return button.text }
    // Presses a button that folds a panel and waits for the panels to settle.
    function press(card, name) {
        mouseClick(child(card, name))
        tryVerify(() => !child(card, "graceFold").moving && !child(card, "exceptionFold").moving)
    }

    function test_theGracePanelChoosesBeforeItStarts() {
        const engine = createTemporaryObject(fakeEngine, testCase)
        const card = createTemporaryObject(restDay, testCase, { engine: engine })
        verify(!child(card, "gracePanel").visible)
        verify(!child(card, "exceptionPanel").visible)
        press(card, "graceButton")
        verify(child(card, "gracePanel").visible)
        compare(textOf(child(card, "startGrace")), "Start 15 minute grace period")
        mouseClick(child(card, "graceChip_60"))
        compare(textOf(child(card, "startGrace")), "Start 1 hour grace period")
        compare(engine.graces.length, 0) // a chip alone starts nothing
        mouseClick(child(card, "startGrace"))
        compare(engine.graces, [60])
    }

    function test_thePanelsFoldAsTheButtonsSay() {
        const engine = createTemporaryObject(fakeEngine, testCase)
        const card = createTemporaryObject(restDay, testCase, { engine: engine })
        press(card, "graceButton")
        press(card, "exceptionButton")
        verify(child(card, "exceptionPanel").visible)
        verify(!child(card, "gracePanel").visible)
        verify(child(card, "reasonField").activeFocus)
        press(card, "graceButton")
        verify(child(card, "gracePanel").visible)
        verify(child(card, "exceptionPanel").visible)
        child(card, "reasonField").forceActiveFocus()
        keyClick(Qt.Key_A)
        press(card, "exceptionButton")
        verify(!child(card, "exceptionPanel").visible)
        verify(!child(card, "reasonField").activeFocus)
        press(card, "exceptionButton")
        compare(child(card, "reasonField").text, "a") // the typed reason stays
    }

    function test_aPanelUnfoldsAndFoldsWithAMotionThatEnds() {
        const engine = createTemporaryObject(fakeEngine, testCase)
        const card = createTemporaryObject(restDay, testCase, { engine: engine })
        const fold = child(card, "graceFold")
        mouseClick(child(card, "graceButton"))
        verify(fold.visible)
        verify(fold.moving)
        verify(fold.height < child(card, "gracePanel").implicitHeight)
        tryVerify(() => !fold.moving)
        // The card's layout takes the final height at its next polish.
        tryCompare(fold, "height", child(card, "gracePanel").implicitHeight)
        compare(fold.opacity, 1)
        mouseClick(child(card, "graceButton"))
        verify(fold.moving)
        verify(fold.visible) // folding, not gone at once
        tryVerify(() => !fold.moving)
        verify(!fold.visible)
        compare(fold.implicitHeight, 0)
    }

    function test_theDayNeedsAReasonAndGetsItTrimmed() {
        const engine = createTemporaryObject(fakeEngine, testCase)
        const card = createTemporaryObject(restDay, testCase, { engine: engine })
        press(card, "exceptionButton")
        const field = child(card, "reasonField")
        const take = child(card, "takeDay")
        for (const blank of ["   ", " \t\n "]) {
            card.reason = blank
            verify(!take.enabled)
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(engine.reasons.length, 0)
        }
        card.reason = "  exam  prep \n"
        verify(take.enabled)
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(engine.reasons, ["exam  prep"])
    }

    function test_theRegularGraceCardCountsDownAndCanBeDismissed() {
        const engine = createTemporaryObject(fakeEngine, testCase, { graceRemaining: 899.5 })
        const card = createTemporaryObject(graceCard, testCase, { engine: engine })
        compare(child(card, "graceCountdown").text, "15:00")
        compare(child(card, "graceMessage").text,
                "Fifteen minutes gone of your 30. Wrap up what you came for.")
        verify(!child(card, "graceProgress").visible)
        mouseClick(child(card, "dismissGrace"))
        compare(engine.hides, 1)
    }

    function test_theFinalGraceCardStaysAndShowsWhatIsLeft() {
        const engine = createTemporaryObject(fakeEngine, testCase,
                                             { reminderIsFinal: true, graceRemaining: 150 })
        const card = createTemporaryObject(graceCard, testCase, { engine: engine })
        compare(child(card, "graceCountdown").text, "2:30")
        verify(!child(card, "dismissGrace").visible)
        const bar = child(card, "graceProgress")
        verify(bar.visible)
        fuzzyCompare(child(card, "graceProgressFill").width, bar.width / 2, 0.5)
        engine.graceRemaining = 0
        compare(child(card, "graceProgressFill").width, 0)
    }
}
