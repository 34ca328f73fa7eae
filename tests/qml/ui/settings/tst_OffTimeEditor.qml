import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "OffTimeEditor"
    when: windowShown
    visible: true
    width: 600
    height: 300

    Component {
        id: editorComponent
        OffTimeEditor { width: 560 }
    }
    SignalSpy { id: changes; signalName: "changed" }

    property Item editor

    function make(blocks) {
        editor = createTemporaryObject(editorComponent, testCase, { blocks: blocks })
        changes.clear()
        changes.target = editor
        waitForRendering(editor)
    }
    function lastList() { return changes.signalArguments[changes.count - 1][0] }
    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Delete)
        for (const c of text)
            keyClick(c)
        keyClick(Qt.Key_Return)
    }

    function test_addingAndRemovingHandOnTheWholeList() {
        make([])
        verify(findChild(editor, "offTimeRow0") === null)
        mouseClick(findChild(editor, "addOffTime"))
        compare(lastList(), [{ weekdays: [], start: "", end: "" }])

        make([{ weekdays: [2], start: "09:00", end: "10:00" },
              { weekdays: [3], start: "11:00", end: "12:00" },
              { weekdays: [4], start: "13:00", end: "14:00" }])
        const remove = findChild(findChild(editor, "offTimeRow0"), "remove")
        mouseClick(remove)
        compare(lastList().length, 2)
        compare(lastList()[0].start, "11:00")
        compare(findChild(editor, "start0").text, "11:00")
    }

    function test_aToggledDayIsAppendedOrTakenOut() {
        make([{ weekdays: [2, 6], start: "09:00", end: "10:00" }])
        const wednesday = findChild(findChild(editor, "offTimeRow0"), "day4")
        mouseClick(wednesday)
        compare(lastList()[0].weekdays, [2, 6, 4])
        mouseClick(wednesday)
        compare(lastList()[0].weekdays, [2, 6])
    }

    function test_clockFieldsCommitReadableNewTimesOnly() {
        make([{ weekdays: [], start: "", end: "09:00" }])
        const start = findChild(editor, "start0")
        typeInto(start, "7:5")
        compare(changes.count, 1)
        compare(lastList()[0].start, "07:05")

        const end = findChild(editor, "end0")
        typeInto(end, "9:00") // the stored time: nothing to commit
        compare(changes.count, 1)
        compare(end.text, "9:00")
    }

    // A time that cannot be read stays where it was typed, with the reason
    // under its row, and nothing is stored until it is mended.
    function test_anUnreadableTimeSaysWhyUnderItsRow() {
        make([{ weekdays: [2], start: "09:00", end: "10:00" },
              { weekdays: [3], start: "11:00", end: "12:00" }])
        const problem = findChild(findChild(editor, "offTimeRow1"), "offTimeProblem")
        verify(!problem.visible)
        for (const typed of ["25:99", "24:00", "12", "9 :30"]) {
            const end = findChild(editor, "end1")
            typeInto(end, typed)
            compare(changes.count, 0, typed)
            compare(end.text, typed)
            verify(problem.visible, typed)
            compare(problem.text, "\u201C" + typed + "\u201D is not a time: type hours 0\u201323 and minutes 0\u201359, as in 21:30. Not saved.")
            verify(!findChild(findChild(editor, "offTimeRow0"), "offTimeProblem").visible)
        }
        typeInto(findChild(editor, "end1"), "21:30")
        compare(lastList()[1].end, "21:30")
        verify(!problem.visible)
    }
}
