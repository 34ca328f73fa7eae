import QtQuick
import Tessilor

// A 0 to 100 slider in the accent colour. It shows `value` and never changes
// it itself: a press anywhere on it, and every move of the drag that follows,
// emits edited() with the percentage under the pointer (clamped to the
// track, rounded), even when it equals the last one. Arrow keys step by 1,
// Page Up/Down by 10, Home and End go to the ends.
Item {
    id: slider

    property int value: 0
    signal edited(int value)

    readonly property real fill: width * Math.min(Math.max(value, 0), 100) / 100
    readonly property real thumbX: Math.max(0, Math.min(fill - 11, width - 22))

    implicitWidth: 260
    implicitHeight: 22
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Accessible.name: value + "%"

    function percentAt(x) {
        if (width <= 0)
            return 0
        return Math.round(Math.max(Math.min(x, width), 0) / width * 100)
    }

    function step(by) {
        edited(Math.min(Math.max(Math.min(Math.max(value, 0), 100) + by, 0), 100))
    }

    Rectangle {
        width: slider.width
        height: 8
        radius: 4
        anchors.verticalCenter: parent.verticalCenter
        color: NeuPalette.rule
    }

    Rectangle {
        width: slider.fill
        height: 8
        radius: 4
        anchors.verticalCenter: parent.verticalCenter
        color: NeuPalette.plum
    }

    SoftShadow {
        shapeX: thumb.x
        shapeY: thumb.y
        shapeWidth: 22
        shapeHeight: 22
        cornerRadius: 11
        radius: 3
        offsetY: 2
        color: Hex.color("#A3AAB9", 0.6)
    }

    Rectangle {
        id: thumb
        objectName: "thumb"
        x: slider.thumbX
        width: 22
        height: 22
        radius: 11
        color: "white"
        border.width: 2
        border.color: NeuPalette.plum
    }

    Rectangle {
        anchors.fill: thumb
        anchors.margins: -4
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: NeuPalette.plumLine
        visible: slider.activeFocus
    }

    MouseArea {
        anchors.fill: parent
        preventStealing: true
        onPressed: (mouse) => slider.edited(slider.percentAt(mouse.x))
        onPositionChanged: (mouse) => slider.edited(slider.percentAt(mouse.x))
    }

    Keys.onPressed: (event) => {
        const steps = { [Qt.Key_Left]: -1, [Qt.Key_Down]: -1, [Qt.Key_Right]: 1, [Qt.Key_Up]: 1,
                        [Qt.Key_PageDown]: -10, [Qt.Key_PageUp]: 10, [Qt.Key_Home]: -100,
                        [Qt.Key_End]: 100 }
        if (steps[event.key] !== undefined) {
            step(steps[event.key])
            event.accepted = true
        }
    }
}
