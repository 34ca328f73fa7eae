import QtQuick
import QtTest
import Tessilor

// The editor sheet driven by the keyboard alone.
TestCase {
    id: testCase
    name: "SessionEditorView"
    width: 1280
    height: 860
    visible: true
    when: windowShown

    Component {
        id: stageComponent
        CalendarStage {}
    }

    function openNewSession() {
        const stage = createTemporaryObject(stageComponent, testCase)
        tryVerify(() => stage.all("occurrence").length === 3)
        mouseClick(stage.first("newSession"))
        tryVerify(() => stage.first("save") !== null)
        return stage
    }
    // The named item that holds the keyboard focus (or its nearest named parent).
    function focused() {
        for (let item = testCase.Window.window.activeFocusItem; item; item = item.parent) {
            if (item.objectName !== "")
                return item.objectName
        }
        return ""
    }
    function type(text) {
        for (const character of text)
            keyClick(character)
    }
    function tabTo(name) {
        for (let i = 0; i < 30 && focused() !== name; ++i)
            keyClick(Qt.Key_Tab)
        compare(focused(), name)
    }

    function test_tabVisitsTheControlsInReadingOrder() {
        const stage = openNewSession()
        tabTo("name")
        const order = []
        for (let i = 0; i < 12; ++i) {
            if (order[order.length - 1] !== focused())
                order.push(focused())
            keyClick(Qt.Key_Tab)
        }
        compare(order.slice(0, 9), ["name", "start", "repeatOnce", "repeatDaily", "repeatWeekly",
                                    "addWork", "addRest", "openBlock", "cancel"])
    }

    function test_aWeeklySessionIsMadeAndSavedFromTheKeyboard() {
        const stage = openNewSession()
        tabTo("name")
        type("Piano")
        tabTo("repeatWeekly")
        keyClick(Qt.Key_Space)
        const editor = stage.calendar.editor
        compare(editor.repeats, 2)
        compare(editor.weekdays, [2], "the start's Monday is chosen")
        tabTo("weekday4")
        keyClick(Qt.Key_Return)
        compare(Array.from(editor.weekdays).sort(), [2, 4])
        tabTo("save")
        keyClick(Qt.Key_Return)
        compare(stage.calendar.editor, null)
        tryVerify(() => stage.all("occurrence").length === 5)
        const piano = stage.all("occurrence").filter((block) => block.Accessible.name === "Piano")
        compare(piano.length, 2) // Monday and Wednesday at 19:00
        compare(piano[0].y, 19 * 44)
    }

    function test_escCancelsFromAnywhereInTheSheet_data() {
        return [{ tag: "a button", at: "repeatDaily" }, { tag: "the name field", at: "name" }]
    }
    function test_escCancelsFromAnywhereInTheSheet(data) {
        const stage = openNewSession()
        tabTo(data.at)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Escape)
        compare(stage.calendar.editor, null)
        wait(50)
        compare(stage.all("occurrence").length, 3, "nothing was saved")
    }

    // Before anything is typed the site field shows its placeholder, whole,
    // inside the opened block and the sheet, and a click shows the field.
    function test_theSiteFieldShowsItsPlaceholderBeforeTyping() {
        const stage = openNewSession()
        tabTo("openBlock")
        keyClick(Qt.Key_Return)
        tryVerify(() => stage.first("addSite") !== null)
        const field = stage.first("addSite")
        waitForRendering(stage)
        const hint = findChild(field, "addSitePlaceholder")
        verify(hint.visible)
        verify(field.height >= hint.contentHeight, "the field is " + field.height + " high")
        const shown = hint.mapToItem(stage, 0, 0)
        verify(shown.y >= 0 && shown.y + hint.contentHeight <= stage.height, "on screen at " + shown.y)
        for (let item = field.parent; item && item !== stage; item = item.parent) {
            if (!item.clip)
                continue
            const inside = hint.mapToItem(item, 0, 0)
            verify(inside.y >= 0 && inside.y + hint.contentHeight <= item.height
                   && inside.x >= 0 && inside.x + hint.contentWidth <= item.width,
                   "cut by " + item + " at " + inside.x + "," + inside.y)
        }
        // Clicked, it shows as a field to type in.
        verify(!findChild(field, "addSiteFrame").visible)
        mouseClick(field)
        verify(field.activeFocus)
        verify(findChild(field, "addSiteFrame").visible)
    }

    function test_aBlockIsOpenedAndGivenASiteFromTheKeyboard() {
        const stage = openNewSession()
        tabTo("openBlock")
        keyClick(Qt.Key_Return)
        compare(stage.calendar.editor.editingBlock, 0)
        tryVerify(() => stage.first("addSite") !== null)
        tabTo("addSite")
        type("https://WWW.Example.org/path?q=1")
        keyClick(Qt.Key_Return)
        compare(stage.calendar.editor.blockRows[0].sites, ["example.org"])
        compare(stage.first("addSite").text, "")
        type("localhost")
        keyClick(Qt.Key_Return)
        compare(stage.calendar.editor.blockRows[0].sites, ["example.org"], "a name without a dot is dropped")
        compare(stage.first("addSite").text, "")
        tabTo("blockDone")
        keyClick(Qt.Key_Return)
        compare(stage.calendar.editor.editingBlock, -1)
    }
}
