import QtQuick
import QtQuick.Templates as T
import Tessilor

// One day of an off-time block: a letter in a small circle, dark when chosen.
T.AbstractButton {
    id: toggle

    property bool selected: false

    focusPolicy: Qt.TabFocus
    implicitWidth: 26
    implicitHeight: 26

    background: Rectangle {
        radius: 13
        color: toggle.selected ? NeuPalette.charcoal : "white"
        border.width: 1
        border.color: NeuPalette.border
    }
    contentItem: Text {
        text: toggle.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 11
        font.bold: true
        color: toggle.selected ? "white" : NeuPalette.inkSecondary
    }
    FocusRing { cornerRadius: 13 }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
