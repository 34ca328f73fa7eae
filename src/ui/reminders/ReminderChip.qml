import QtQuick
import QtQuick.Templates as T
import Tessilor

// A capsule chip of the reminder sheet: dark when selected, white otherwise,
// with an optional colour dot before its text. Space or Return presses it.
T.AbstractButton {
    id: chip

    property bool selected: false
    property string dotColor: ""

    implicitWidth: leftPadding + row.implicitWidth + rightPadding
    implicitHeight: topPadding + row.implicitHeight + bottomPadding
    leftPadding: 16
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Row {
        id: row
        spacing: 8

        Rectangle {
            visible: chip.dotColor !== ""
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: chip.dotColor !== "" ? Hex.color(chip.dotColor) : "transparent"
        }
        Text {
            text: chip.text
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Bold
            color: chip.selected ? "white" : NeuPalette.inkSecondary
            maximumLineCount: 1
        }
    }

    background: Rectangle {
        radius: height / 2
        color: chip.selected ? NeuPalette.charcoal : "white"
        border.width: 1
        border.color: chip.selected ? NeuPalette.charcoal : NeuPalette.border

        FocusRing { control: chip; cornerRadius: height / 2 }
    }
}
