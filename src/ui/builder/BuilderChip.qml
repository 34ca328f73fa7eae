import QtQuick
import QtQuick.Templates as T
import Tessilor

// A small plain button that shows its title, drawn as chosen while `selected`.
T.AbstractButton {
    id: chip

    property bool selected: false

    focusPolicy: Qt.StrongFocus
    leftPadding: 14
    rightPadding: 14
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 32

    contentItem: Text {
        text: chip.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.bold: true
        color: chip.selected ? "white" : NeuPalette.inkSecondary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: height / 2
        color: chip.selected ? NeuPalette.plum : "white"
        border.width: 1
        border.color: chip.selected ? NeuPalette.plum : NeuPalette.border
        FocusRing { control: chip; cornerRadius: 16 }
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
