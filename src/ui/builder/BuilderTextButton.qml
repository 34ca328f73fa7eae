import QtQuick
import QtQuick.Templates as T
import Tessilor

// A plain text button ("Continue", "Remove", "✓"); Enter and Space act.
T.AbstractButton {
    id: button

    property color color: NeuPalette.plum
    property int pixelSize: 13
    property bool underline: false

    focusPolicy: Qt.StrongFocus
    padding: 2
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: button.pixelSize
        font.bold: true
        font.underline: button.underline
        color: button.color
        opacity: button.pressed ? 0.6 : 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    FocusRing { control: button; cornerRadius: 4 }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
