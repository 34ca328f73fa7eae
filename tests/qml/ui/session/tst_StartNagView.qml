import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "StartNagView"
    width: 800
    height: 700
    visible: true
    when: windowShown

    // Stands in for StartNagModel.
    Component {
        id: fakeModel
        QtObject {
            property var card: ({
                shown: true,
                scheduled: "Scheduled study session · Mon 9:00 AM",
                startBy: "Must start by Mon 11:00 AM",
                name: "<b>Morning</b>",
                summary: "2 blocks · 30 min · ends about 9:31 AM if you start now",
                rows: [{ position: "01", title: "Focus · Maths", minutes: "25 min", isWork: true },
                       { position: "02", title: "Break", minutes: "5 min", isWork: false }],
                countdown: "4:12",
                resets: "Resets so far: 0 · each one is logged",
                expiry: "If this expires it counts as 25 min missed across Maths"
            })
            property int starts: 0
            property int delays: 0
            function start() { starts++ }
            function moreTime() { delays++ }
        }
    }

    Component {
        id: nagView
        StartNagView { width: 760 }
    }

    function all(item, name, found) {
        if (item.objectName === name)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            all(item.children[i], name, found)
        return found
    }
    function child(item, name) {
        return all(item, name, [])[0] || null
    }

    function test_withoutASessionTheCardIsEmpty() {
        const model = createTemporaryObject(fakeModel, testCase, { card: { shown: false } })
        const view = createTemporaryObject(nagView, testCase, { model: model })
        verify(!view.visible)
        compare(view.implicitHeight, 0)
    }

    function test_theSessionNameIsPlainText() {
        const model = createTemporaryObject(fakeModel, testCase)
        const view = createTemporaryObject(nagView, testCase, { model: model })
        const name = child(view, "name")
        compare(name.textFormat, Text.PlainText)
        compare(name.text, "<b>Morning</b>")
    }

    function test_workRowsAreBoldWhiteAndRestRowsMediumAndFainter() {
        const model = createTemporaryObject(fakeModel, testCase)
        const view = createTemporaryObject(nagView, testCase, { model: model })
        const titles = all(view, "blockTitle", [])
        compare(titles.length, 2)
        compare(titles[0].font.weight, Font.Bold)
        compare(titles[0].opacity, 1)
        compare(titles[1].font.weight, Font.Medium)
        fuzzyCompare(titles[1].opacity, 0.7, 0.001)
    }

    function test_theButtonsGoToTheModel() {
        const model = createTemporaryObject(fakeModel, testCase)
        const view = createTemporaryObject(nagView, testCase, { model: model })
        mouseClick(child(view, "moreTimeButton"))
        compare(model.delays, 1)
        compare(model.starts, 0)
        mouseClick(child(view, "startButton"))
        compare(model.starts, 1)
    }

    // The card at its widest (760): the start time and the deadline both
    // show whole, wrapping rather than being cut, and never overlap.
    function test_theHeaderShowsBothTimesWhole_data() {
        return [
            { tag: "deadline", startBy: "Must start by Sun 10:00 AM" },
            { tag: "open window", startBy: "No later session: window stays open" },
            { tag: "both long", startBy: "Must start by Wed 12:00 PM",
              scheduled: "Scheduled study session · Wed 12:00 PM" },
        ]
    }

    function test_theHeaderShowsBothTimesWhole(data) {
        const model = createTemporaryObject(fakeModel, testCase)
        const card = Object.assign({}, model.card)
        card.scheduled = data.scheduled || "Scheduled study session · Sun 8:00 AM"
        card.startBy = data.startBy
        model.card = card
        const view = createTemporaryObject(nagView, testCase, { model: model })
        const scheduled = child(view, "scheduled")
        const startBy = child(view, "startBy")
        for (const text of [scheduled, startBy]) {
            verify(!text.truncated, text.objectName)
            verify(text.contentWidth <= text.width + 0.5, text.objectName)
        }
        // The start time keeps its line, its AM or PM with it.
        compare(scheduled.lineCount, 1)
        verify(/\u00a0(AM|PM)$/.test(startBy.text) || startBy.text.endsWith("open"), startBy.text)
        const startByLeft = startBy.x + startBy.width - startBy.contentWidth
        verify(scheduled.x + scheduled.contentWidth < startByLeft,
               scheduled.contentWidth + " runs into " + startByLeft)
    }
}
