import QtQuick
import Tessilor

// A dialog's confirm button (enabled only once a reason is given) over its
// "Keep going" text button.
Column {
    id: buttons
    required property string confirmLabel
    required property color confirmColour
    required property bool enabled
    signal confirmed()
    signal keepGoing()
    spacing: 10

    Rectangle {
        objectName: "confirmButton"
        width: buttons.width
        height: 48
        radius: 10
        color: buttons.confirmColour
        opacity: buttons.enabled ? 1 : 0.5
        Text {
            anchors.centerIn: parent
            text: buttons.confirmLabel
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 15
            font.weight: Font.Bold
        }
        MouseArea {
            anchors.fill: parent
            enabled: buttons.enabled
            onClicked: buttons.confirmed()
        }
    }
    Item {
        width: buttons.width
        height: 40
        Text {
            objectName: "keepGoing"
            anchors.centerIn: parent
            text: "Keep going"
            textFormat: Text.PlainText
            color: SessionPalette.muted
            font.pixelSize: 14
            font.weight: Font.DemiBold
            MouseArea {
                anchors.fill: parent
                onClicked: buttons.keepGoing()
            }
        }
    }
}
