import QtQuick
import Tessilor

// The number of a first-launch step in a circle; a green tick once it is done.
Rectangle {
    property int step: 1
    property bool done: false

    width: 36
    height: 36
    radius: 18
    color: done ? NeuPalette.success : NeuPalette.base

    Text {
        objectName: "badgeText"
        anchors.centerIn: parent
        text: parent.done ? "✓" : String(parent.step)
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.Bold
        color: parent.done ? "white" : NeuPalette.muted
    }
}
