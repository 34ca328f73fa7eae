import QtQuick
import Tessilor

// A capsule bar: the track at full width, the fill at `fraction` of it.
Item {
    id: bar

    property real fraction: 0
    property color color: NeuPalette.plum

    implicitHeight: 10

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: NeuPalette.rule
    }
    Rectangle {
        objectName: "fill"
        width: bar.width * Math.max(0, Math.min(1, bar.fraction))
        height: parent.height
        radius: height / 2
        color: bar.color
        visible: width > 0
    }
}
