import QtQuick
import Tessilor

// How far the five-second Esc hold has come; shown only during a hold.
Item {
    id: bar

    property real progress: 0

    width: 320
    height: 6
    opacity: progress > 0 ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 150 } }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.35)
    }
    Rectangle {
        width: bar.width * bar.progress
        height: bar.height
        radius: height / 2
        color: StateColour.amber
    }
}
