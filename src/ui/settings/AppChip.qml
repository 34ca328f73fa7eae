import QtQuick
import Tessilor

// One application in a list: its icon, its name and a remove button.
Rectangle {
    id: chip

    property string appId
    property string name
    property string iconName
    signal removed()

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 30
    radius: height / 2
    color: "white"
    border.width: 1
    border.color: NeuPalette.border

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        AppIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            iconName: chip.iconName
            visible: icon.available
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.name
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: NeuPalette.ink
        }
        PickerTextButton {
            anchors.verticalCenter: parent.verticalCenter
            text: "\u00D7"
            color: NeuPalette.faint
            Accessible.name: "Remove " + chip.name
            onClicked: chip.removed()
        }
    }
}
