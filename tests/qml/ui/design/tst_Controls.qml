import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "Controls"
    width: 600
    height: 400
    visible: true
    when: windowShown

    // A caller that keeps the values and writes back what the controls report.
    Component {
        id: form
        Column {
            property bool flag: false
            property int choice: 0
            property string name: "start"
            property int share: 35
            property alias toggle: toggle
            property alias segments: segments
            property alias field: field
            property alias slider: slider
            property alias button: button
            property int clicks: 0
            spacing: 10

            NeuButton { id: button; text: "Save"; onClicked: clicks++ }
            NeuToggle { id: toggle; isOn: flag; onEdited: (on) => flag = on }
            SegmentSwitch {
                id: segments
                options: ["Day", "Day", "Month"]
                selection: choice
                onEdited: (index) => choice = index
            }
            NeuTextField { id: field; width: 200; text: name; onTextEdited: name = text }
            PlumSlider { id: slider; width: 200; value: share; onEdited: (v) => share = v }
        }
    }

    function test_controlsWriteThroughTheCallersBinding() {
        const f = createTemporaryObject(form, testCase)
        mouseClick(f.toggle)
        verify(f.flag)
        verify(f.toggle.isOn)
        // A change made elsewhere still shows: the binding is intact.
        f.flag = false
        verify(!f.toggle.isOn)

        mouseClick(f.segments, f.segments.width - 10, f.segments.height / 2)
        compare(f.choice, 2)
        // Equal texts are still different segments.
        mouseClick(f.segments, 60, f.segments.height / 2)
        compare(f.choice, 1)
        f.choice = 0
        compare(f.segments.selection, 0)

        f.field.forceActiveFocus()
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_S)
        compare(f.name, "starts")
        f.name = "elsewhere"
        compare(f.field.text, "elsewhere")
    }

    Component {
        id: ignoringCaller
        Column {
            property alias toggle: toggle
            property alias segments: segments
            property alias slider: slider
            property var reported: []
            NeuToggle { id: toggle; isOn: false; onEdited: (on) => reported.push(on) }
            SegmentSwitch { id: segments; options: ["A", "B"]; selection: 7; onEdited: (i) => reported.push(i) }
            PlumSlider { id: slider; width: 200; value: 40; onEdited: (v) => reported.push(v) }
        }
    }

    function test_controlsNeverChangeTheirOwnValue() {
        const c = createTemporaryObject(ignoringCaller, testCase)
        mouseClick(c.toggle)
        verify(!c.toggle.isOn)
        // Out of range selects nothing; clicking a segment still reports it.
        mouseClick(c.segments, 10, c.segments.height / 2)
        compare(c.segments.selection, 7)
        mouseClick(c.slider, 150, 11)
        compare(c.slider.value, 40)
        compare(c.reported, [true, 0, 75])
    }

    function test_sliderReportsThePositionUnderThePointer_data() {
        return [
            { tag: "press at the start", x: 0, expected: [0] },
            { tag: "press at the middle", x: 100, expected: [50] },
            { tag: "press on the last pixel", x: 199, expected: [100] },
            { tag: "dragging beyond either end clamps", x: 100, dragTo: [250, -40], expected: [50, 100, 0] },
        ]
    }

    function test_sliderReportsThePositionUnderThePointer(data) {
        const c = createTemporaryObject(ignoringCaller, testCase)
        c.reported = []
        mousePress(c.slider, data.x, 11)
        for (const x of data.dragTo ?? [])
            mouseMove(c.slider, x, 11)
        mouseRelease(c.slider, data.dragTo ? data.dragTo[data.dragTo.length - 1] : data.x, 11)
        compare(c.reported, data.expected)
    }

    function test_sliderThumbStaysOnTheTrack_data() {
        return [
            { tag: "below 0", width: 200, value: -5, fill: 0, thumb: 0 },
            { tag: "0", width: 200, value: 0, fill: 0, thumb: 0 },
            { tag: "middle centres the thumb on the fill's end", width: 200, value: 50, fill: 100, thumb: 89 },
            { tag: "100", width: 200, value: 100, fill: 200, thumb: 178 },
            { tag: "above 100", width: 200, value: 130, fill: 200, thumb: 178 },
            { tag: "narrower than the thumb", width: 15, value: 80, fill: 12, thumb: 0 },
        ]
    }

    function test_sliderThumbStaysOnTheTrack(data) {
        const c = createTemporaryObject(ignoringCaller, testCase)
        c.slider.width = data.width
        c.slider.value = data.value
        compare(c.slider.fill, data.fill)
        compare(findChild(c.slider, "thumb").x, data.thumb)
    }

    function test_tabVisitsEveryControlInOrderAndSpaceOrReturnActs() {
        const f = createTemporaryObject(form, testCase)
        f.button.forceActiveFocus()
        const visited = [f.button]
        for (let i = 0; i < 5; ++i) {
            keyClick(Qt.Key_Tab)
            visited.push(testCase.Window.window.activeFocusItem)
        }
        compare(visited[1], f.toggle)
        verify(visited[2].Accessible.name === "Day")
        verify(visited[3].Accessible.name === "Day" && visited[3] !== visited[2])
        verify(visited[4].Accessible.name === "Month")
        compare(visited[5], f.field)

        f.toggle.forceActiveFocus()
        keyClick(Qt.Key_Space)
        verify(f.flag)
        f.button.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(f.clicks, 1)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        compare(f.clicks, 3)
        f.button.enabled = false
        keyClick(Qt.Key_Return)
        compare(f.clicks, 3)
        f.button.enabled = true
        f.slider.forceActiveFocus()
        keyClick(Qt.Key_Right)
        compare(f.share, 36)
        keyClick(Qt.Key_End)
        compare(f.share, 100)
    }

    Component {
        id: buttons
        Row {
            property alias wide: wide
            property alias danger: danger
            NeuButton { id: wide; height: 28; text: "A rather long title that must never be cut short" }
            NeuButton { id: danger; kind: ButtonKind.Danger; text: "Delete" }
        }
    }

    function test_buttonIsItsWholeTitleWideAtTheGivenHeight() {
        const b = createTemporaryObject(buttons, testCase)
        compare(b.wide.width, b.wide.contentItem.implicitWidth + 36)
        compare(b.wide.height, 28)
        compare(b.danger.fillColor, Qt.rgba(0, 0, 0, 0))
        compare(b.danger.borderColor, Qt.rgba(0, 0, 0, 0))
        compare(b.danger.textColor, NeuPalette.danger)
    }

    Component {
        id: rows
        Column {
            width: 300
            property alias plain: plain
            property alias detailed: detailed
            SettingRow { id: plain; width: parent.width; title: "Penalty mode"; NeuToggle {} }
            SettingRow {
                id: detailed
                width: parent.width
                title: "Videos"
                detail: "A long explanation that wraps onto several lines because the row is narrow."
                SegmentSwitch { options: ["Wait", "Never"] }
            }
        }
    }

    function test_settingRowWrapsTheDetailAndKeepsTheControl() {
        const r = createTemporaryObject(rows, testCase)
        verify(!r.plain.hasDetail)
        // Layouts settle when the window polishes them.
        tryVerify(() => r.detailed.height > r.plain.height + 20)
        const control = r.detailed.trailing[0]
        compare(control.width, control.implicitWidth)
        fuzzyCompare(control.mapToItem(r.detailed, 0, 0).x + control.width, r.detailed.width, 1)
    }
}
