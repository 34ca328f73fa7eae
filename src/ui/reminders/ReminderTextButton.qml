import QtQuick
import QtQuick.Templates as T
import Tessilor

// A plain text button of the reminders page ("+ Add", "Save", the pencil).
T.AbstractButton {
    id: button

    property color color: NeuPalette.plum
    property int pixelSize: 13
    property bool underline: false

    implicitWidth: label.implicitWidth + 4
    implicitHeight: label.implicitHeight + 4
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        id: label
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: button.pixelSize
        font.weight: Font.Bold
        font.underline: button.underline
        color: button.color
        opacity: button.down ? 0.6 : 1
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {
        FocusRing { control: button; cornerRadius: 4 }
    }
}
