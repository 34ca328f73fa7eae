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

    // A long session line at the dropdown's fixed width: the name and the
    // start times wrap instead of losing the session's length.
    function test_aLongTodayRowWrapsAndKeepsTheLength() {
        const model = createTemporaryObject(fakeModel, testCase, { todayRows: [
            { id: "a", title: "Evening study · 1 h 50 min", detail: "7:00 PM · start by 9:00 PM",
              done: false },
        ], startVisible: true, startLabel: "Start Evening study now" })
        const view = createTemporaryObject(dropdown, testCase, { model: model })
        const title = child(view, "todayTitle")
        const detail = child(view, "todayDetail")
        verify(title.text.endsWith("1\u00a0h\u00a050\u00a0min"), title.text)
        for (const text of [title, detail]) {
            verify(!text.truncated, text.objectName)
            verify(text.contentWidth <= text.width + 0.5, text.objectName + ": " + text.contentWidth
                   + " in " + text.width)
        }
        verify(title.x + title.contentWidth <= detail.x + detail.width - detail.contentWidth)
        verify(detail.x + detail.width <= view.width)
        // The card grows with the lines: the start button stays below them.
        const start = child(view, "startButton")
        tryVerify(() => start.mapToItem(view, 0, 0).y
                         >= title.mapToItem(view, 0, title.implicitHeight).y
                         && start.mapToItem(view, 0, 0).y
                         >= detail.mapToItem(view, 0, detail.implicitHeight).y)
    }

    // A long name stays inside the start button, on both sides: it wraps,
    // and a name too long for two lines ends in an ellipsis.
    function test_aLongStartLabelStaysInsideItsButton_data() {
        return [
            { tag: "words", name: "Organic chemistry: reaction mechanisms and synthesis" },
            { tag: "one long word", name: "Pneumonoultramicroscopicsilicovolcanoconiosis".repeat(3) },
        ]
    }
    function test_aLongStartLabelStaysInsideItsButton(data) {
        const model = createTemporaryObject(fakeModel, testCase, {
            startVisible: true, startLabel: "Start " + data.name + " now" })
        const view = createTemporaryObject(dropdown, testCase, { model: model, width: 352 })
        const start = child(view, "startButton")
        const label = child(view, "startText")
        tryVerify(() => label.lineCount > 1)
        verify(label.lineCount <= 2)
        verify(label.contentWidth <= label.width + 0.5, label.contentWidth + " in " + label.width)
        const left = label.mapToItem(start, (label.width - label.contentWidth) / 2, 0).x
        verify(left >= 0 && left + label.contentWidth <= start.width, left + " in " + start.width)
        verify(label.contentHeight <= start.height, label.contentHeight + " in " + start.height)
        const card = child(view, "todayCard")
        const inCard = start.mapToItem(card, 0, 0)
        verify(inCard.x >= 0 && inCard.x + start.width <= card.width)
    }
}
