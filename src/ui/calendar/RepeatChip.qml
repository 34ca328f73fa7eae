import QtQuick
import QtQuick.Templates as T
import Tessilor

// A selectable capsule: charcoal with white text when selected.
T.AbstractButton {
    id: chip

    property bool selected: false

    implicitWidth: label.implicitWidth + 28
    implicitHeight: label.implicitHeight + 16
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        id: label
        text: chip.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.Bold
        color: chip.selected ? "white" : NeuPalette.inkSecondary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: height / 2
        color: chip.selected ? NeuPalette.charcoal : "white"
        border.width: 1
        border.color: NeuPalette.border
        FocusRing { control: chip; cornerRadius: chip.height / 2 }
    }
}
