import QtQuick
import QtTest
import Tessilor

// Reordering blocks by dragging their rows in the editor sheet, opened on
// Tuesday's "Maths revision": Algebra, Geometry, Calculus.
TestCase {
    id: testCase
    name: "BlocksEditor"
    width: 1280
    height: 860
    visible: true
    when: windowShown

    Component {
        id: stageComponent
        CalendarStage {}
    }

    function openSheet() {
        const stage = createTemporaryObject(stageComponent, testCase)
        tryVerify(() => stage.all("occurrence").length === 3)
        mouseClick(stage.all("occurrence")[0])
        tryVerify(() => stage.all("blockRow").length === 3 && stage.first("dragArea").height > 100)
        return stage
    }
    function activities(stage) {
        return stage.calendar.editor.blockRows.map((row) => row.activity)
    }
    // A point on a row's summary clear of its buttons, in the row's coordinates.
    function grip(row) {
        return { x: 60, y: row.height / 2 }
    }
    function press(row) {
        const at = grip(row)
        mousePress(row, at.x, at.y)
        mouseMove(row, at.x, at.y + 6, -1, Qt.LeftButton)
    }
    function moveOver(row) {
        const at = grip(row)
        mouseMove(row, at.x, at.y, -1, Qt.LeftButton)
    }

    function test_aRowDraggedDownMovesOnePlaceForEachRowItEnters() {
        const stage = openSheet()
        const rows = stage.all("blockRow")
        press(rows[0])
        compare(stage.calendar.editor.dragging, 0)
        moveOver(rows[1])
        compare(activities(stage), ["Geometry", "Algebra", "Calculus"])
        compare(stage.calendar.editor.dragging, 1, "the drag follows the block")
        moveOver(rows[2])
        compare(activities(stage), ["Geometry", "Calculus", "Algebra"])
        mouseRelease(rows[2], grip(rows[2]).x, grip(rows[2]).y)
        compare(activities(stage), ["Geometry", "Calculus", "Algebra"], "the drop changes nothing more")
        compare(stage.calendar.editor.dragging, -1)
        // The rows show the new order (the activity is the summary's third item).
        compare(stage.all("blockRow")[0].children[0].children[2].text, "Geometry")
        compare(stage.all("blockRow")[2].children[0].children[2].text, "Algebra")
    }

    // The sheet on a laptop's window leaves the rows narrower than the
    // label, activity and duration slots at their full widths want: the
    // slots give way, so what a block allows reads whole.
    function test_theAllowanceReadsWholeBesideShortLabels() {
        const stage = openSheet()
        for (const row of stage.all("blockRow")) {
            const allowance = row.children[0].children[4]
            compare(allowance.objectName, "blockAllowance")
            compare(allowance.text, "off computer")
            verify(!allowance.truncated, "cut to " + allowance.width + " px in a row of " + row.width)
        }
    }

    function test_aRowDraggedOverItselfOrAClickChangesNothing() {
        const stage = openSheet()
        const rows = stage.all("blockRow")
        press(rows[1])
        moveOver(rows[1])
        mouseRelease(rows[1], grip(rows[1]).x, grip(rows[1]).y)
        mouseClick(rows[2], grip(rows[2]).x, grip(rows[2]).y)
        compare(activities(stage), ["Algebra", "Geometry", "Calculus"])
        compare(stage.calendar.editor.dragging, -1)
    }

    function test_theOpenFormStaysAtItsPlaceAndEditsTheBlockMovedThere() {
        const stage = openSheet()
        stage.calendar.editor.editingBlock = 1
        tryVerify(() => stage.first("blockLabel") !== null)
        const rows = stage.all("blockRow")
        press(rows[0])
        moveOver(rows[1])
        mouseRelease(rows[1], grip(rows[1]).x, grip(rows[1]).y)
        compare(stage.calendar.editor.editingBlock, 1)
        compare(stage.first("blockActivity").text, "Algebra")
        mouseClick(stage.first("blockActivity"))
        keyClick(Qt.Key_End)
        keyClick("s")
        compare(activities(stage), ["Geometry", "Algebras", "Calculus"])
    }
}
