import QtQuick
import QtQuick.Templates as T
import Tessilor

// A plain text button of the decks screen ("Edit in DeckBuilder", "Keep").
T.AbstractButton {
    id: control

    property color textColor: NeuPalette.plum
    property int pixelSize: 12

    focusPolicy: Qt.StrongFocus
    padding: 2
    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    implicitHeight: label.implicitHeight + topPadding + bottomPadding
    opacity: down ? 0.7 : 1.0
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        id: label
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: control.pixelSize
        font.weight: Font.Bold
        color: control.textColor
        maximumLineCount: 1
    }
    background: Item {
        FocusRing { control: control; cornerRadius: 6 }
    }
}
