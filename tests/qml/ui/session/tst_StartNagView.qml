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
}
