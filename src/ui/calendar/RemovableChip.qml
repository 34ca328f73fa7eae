import QtQuick
import Tessilor

// A white capsule showing one allowed site or application with its × button.
Rectangle {
    id: chip

    property string text
    signal remove()

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: "white"
    border.width: 1
    border.color: NeuPalette.border

    Row {
        id: row
        x: 10
        y: 6
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: NeuPalette.ink
        }
        TextLinkButton {
            anchors.verticalCenter: parent.verticalCenter
            objectName: "removeChip"
            text: "×"
            color: NeuPalette.faint
            Accessible.name: "Remove " + chip.text
            onClicked: chip.remove()
        }
    }
}
