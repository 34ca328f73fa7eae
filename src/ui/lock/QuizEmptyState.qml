import QtQuick
import QtQuick.Layouts
import Tessilor

// Nothing to ask: a way out of the lock.
ColumnLayout {
    id: empty

    signal unlock()

    spacing: 14

    Text {
        Layout.alignment: Qt.AlignHCenter
        text: "Nothing to ask"
        font.pixelSize: 32
        font.weight: Font.DemiBold
        color: NeuPalette.inkStrong
    }
    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Import a deck and enable it in Decks. Press Return to clear this screen."
        font.pixelSize: 14
        color: NeuPalette.muted
    }
    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: label.implicitWidth + 56
        implicitHeight: 44
        radius: 12
        color: NeuPalette.plum
        Text {
            id: label
            anchors.centerIn: parent
            text: "Unlock"
            font.pixelSize: 15
            font.weight: Font.Bold
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: empty.unlock()
        }
    }
}
