import QtQuick
import Tessilor
import QtQuick.Templates as T

// The time picker's "AM" or "PM" chip: charcoal when selected, white otherwise.
T.AbstractButton {
    id: chip

    property bool selected: false

    implicitWidth: 56
    implicitHeight: 32
    focusPolicy: Qt.TabFocus
    font.pixelSize: 13
    font.bold: true

    contentItem: Text {
        text: chip.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: chip.font
        color: chip.selected ? "white" : NeuPalette.inkSecondary
    }
    background: Rectangle {
        radius: 8
        color: chip.selected ? NeuPalette.charcoal : "white"
        border.width: 1
        border.color: NeuPalette.border
    }

    FocusRing {
        cornerRadius: 8
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
