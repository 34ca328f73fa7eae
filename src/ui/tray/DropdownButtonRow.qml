import QtQuick
import QtQuick.Layouts
import Tessilor

// A dropdown row that acts on a click: its title, and a grey hint at the
// right end. A disabled row greys its title and takes no clicks.
Item {
    id: row

    property string title
    property string hint
    property color colour: NeuPalette.ink

    signal activated()

    implicitWidth: content.implicitWidth + 20
    implicitHeight: content.implicitHeight + 16

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 8

        Text {
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: row.enabled ? row.colour : NeuPalette.faint
            Layout.fillWidth: true
            elide: Text.ElideRight
        }
        Text {
            text: row.hint
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.faint
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: row.activated()
    }
}
