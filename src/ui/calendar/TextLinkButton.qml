import QtQuick
import QtQuick.Templates as T
import Tessilor

// A borderless text button of the session editor ("+ Work block", "Done").
T.AbstractButton {
    id: button

    property color color: NeuPalette.plum
    property int pixelSize: 13

    implicitWidth: label.implicitWidth + 4
    implicitHeight: label.implicitHeight + 4
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        id: label
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: button.pixelSize
        font.weight: Font.Bold
        color: button.color
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {
        FocusRing { control: button; cornerRadius: 4 }
    }
}
