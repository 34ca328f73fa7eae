import QtQuick
import QtQuick.Layouts
import Tessilor

// The title row a modal card starts with: the title in muted capitals, the
// row's children at the trailing end, and a rule 14 points below.
Item {
    id: header

    property string title
    default property alias trailing: trailingSlot.data

    implicitWidth: layout.implicitWidth
    implicitHeight: layout.implicitHeight + 14

    RowLayout {
        id: layout
        width: header.width

        Text {
            text: header.title
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.Bold
            font.letterSpacing: 2.7
            font.capitalization: Font.AllUppercase
            color: NeuPalette.muted
            maximumLineCount: 1
            Layout.alignment: Qt.AlignVCenter
        }
        Item { Layout.fillWidth: true }
        Item {
            id: trailingSlot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight
            Layout.alignment: Qt.AlignVCenter
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: NeuPalette.rule
    }
}
