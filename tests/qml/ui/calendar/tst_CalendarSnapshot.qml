import QtQuick
import QtTest
import Tessilor

// The calendar as a still picture: a fixed now, the week drawn unscrolled
// from the start hour, and the "editor" scene's sheet drawn in place.
TestCase {
    id: testCase
    name: "CalendarSnapshot"
    width: 1280
    height: 860
    visible: true
    when: windowShown

    Component {
        id: stageComponent
        CalendarStage {
            ViewEnvironment.isSnapshot: true
            // Thursday 20 March 2025, 10:00 in Berlin.
            ViewEnvironment.snapshotNow: new Date(Date.UTC(2025, 2, 20, 9, 0))
        }
    }

    function makeStage(scene) {
        const stage = createTemporaryObject(stageComponent, testCase)
        if (scene !== undefined)
            stage.ViewEnvironment.snapshotScene = scene
        tryVerify(() => stage.first("weekBody") !== null)
        return stage
    }

    function test_theWeekOfTheFixedNowIsDrawnFromTheStartHourWithoutScrolling() {
        const stage = makeStage()
        compare(stage.calendar.title, "Mar 17 to Mar 23")
        const body = stage.first("weekBody")
        verify(!body.interactive)
        compare(body.contentY, 7 * 44)
        // Thursday's header is today's: heavy and plum.
        const header = stage.all("dayHeader")[3]
        compare(header.text, "Thu 20")
        compare(header.font.weight, Font.Black)
    }

    function test_theEditorSceneDrawsTheFridaySheetInPlaceAndSavesNothing() {
        const stage = makeStage("editor")
        tryVerify(() => stage.first("save") !== null)
        const editor = stage.calendar.shownEditor
        compare(editor.weekdayName, "Friday")
        compare(editor.start.getTime(), Date.UTC(2025, 2, 21, 9, 0))
        compare(stage.calendar.editor, null, "a scene is never the open modal")
        compare(stage.presented, null, "drawn in place, not handed to the window")
        compare(stage.first("modalChrome").width, stage.width, "over the whole screen")
        compare(stage.first("scopeSwitch").options[0], "This Friday only")
        mouseClick(stage.first("save"))
        wait(50)
        compare(stage.all("occurrence").length, 2, "the schedule is as stored")
    }

    function test_aSceneWeekWithoutOccurrencesShowsNoModal() {
        const stage = makeStage("editor")
        stage.calendar.step(-2) // the week of 3 March, before the series begins
        compare(stage.calendar.shownEditor, null)
        wait(50)
        compare(stage.first("save"), null)
    }
}
