import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tessilor

// One of the two answer modes as a card to click.
T.AbstractButton {
    id: card

    property string title
    property string explanation
    property bool chosen: false

    focusPolicy: Qt.StrongFocus
    padding: 0
    implicitHeight: face.implicitHeight + 32

    contentItem: Item {}
    background: Rectangle {
        radius: 14
        color: card.chosen ? Hex.color("#F1EBF5") : "white"
        border.width: 2
        border.color: card.chosen ? NeuPalette.plum : NeuPalette.border
        FocusRing { control: card; cornerRadius: 14 }
    }

    ColumnLayout {
        id: face
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 18
        anchors.topMargin: 16
        spacing: 4
        Text {
            Layout.fillWidth: true
            text: card.title
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.Black
            color: card.chosen ? NeuPalette.plum : NeuPalette.ink
        }
        Text {
            Layout.fillWidth: true
            text: card.explanation
            textFormat: Text.PlainText
            font.pixelSize: 12
            lineHeight: 1.2
            color: NeuPalette.muted
            wrapMode: Text.Wrap
        }
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
