import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "DropdownView"
    width: 400
    height: 700
    visible: true
    when: windowShown

    // Stands in for the application's model.
    Component {
        id: fakeModel
        QtObject {
            property int rung: 2
            property int rungMinutes: 25
            property var rungColours: ["#111111", "#7f1d1d", "#dc2626", "#ea580c", "#eab308",
                                       "#16a34a", "#2563eb"]
            property string nextLead: "Next question at "
            property string nextBold: "9:12 AM"
            property string nextTail: " · in 12 min"
            property string todayDate: "Mon, Mar 10"
            property var todayRows: []
            property bool startVisible: false
            property string startLabel: ""
            property bool pauseEnabled: false
            property bool overrideEnabled: false
            property int closes: 0
            property int starts: 0
            function close() { closes++ }
            function startNext() { starts++ }
            function openMainWindow() {}
            function quit() {}
            function pause() {}
            function override() {}
        }
    }

    Component {
        id: dropdown
        DropdownView {}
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

    function test_theLadderLightsTheRungsUpToTheCurrentOne() {
        const model = createTemporaryObject(fakeModel, testCase)
        const view = createTemporaryObject(dropdown, testCase, { model: model })
        const ladder = child(view, "ladder")
        const bars = Array.from(ladder.children).filter(c => c.color !== undefined)
        compare(bars.length, 7)
        for (let i = 0; i < 7; ++i)
            fuzzyCompare(bars[i].color.a, i <= 2 ? 1 : 0.25, 0.01)
        compare(child(view, "rungMinutes").text, "25 min")
    }

    function test_theStartButtonShowsOnlyWhenOffered() {
        const model = createTemporaryObject(fakeModel, testCase)
        const view = createTemporaryObject(dropdown, testCase, { model: model })
        const start = child(view, "startButton")
        verify(!start.visible)
        model.startLabel = "Start Study now"
        model.startVisible = true
        verify(start.visible)
        mouseClick(start)
        compare(model.starts, 1)
    }

    function test_escClosesTheDropdown() {
        const model = createTemporaryObject(fakeModel, testCase)
        const view = createTemporaryObject(dropdown, testCase, { model: model })
        view.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(model.closes, 1)
    }
}
