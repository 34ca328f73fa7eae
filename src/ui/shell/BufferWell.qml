import QtQuick
import Tessilor

// The sidebar's well: the current rung's colour and minutes and when the next
// question lock comes.
NeuWell {
    id: well

    property color tierColor: "black"
    property int minutes: 0
    property string nextLockText

    padding: 14

    contentItem: Column {
        spacing: 6

        SectionLabel { text: "Buffer time" }

        Row {
            spacing: 8

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                radius: 5
                color: well.tierColor
            }
            Text {
                objectName: "minutesText"
                anchors.verticalCenter: parent.verticalCenter
                text: well.minutes + " min"
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.Bold
                color: NeuPalette.ink
            }
            Text {
                objectName: "nextLockText"
                anchors.verticalCenter: parent.verticalCenter
                text: well.nextLockText
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: NeuPalette.muted
            }
        }
    }
}
