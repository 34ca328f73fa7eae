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
        id: column
        spacing: 6

        // The next-lock text goes beside the minutes where it fits, else on a
        // line of its own under them, without its leading "· ", wrapped.
        readonly property bool nextBeside: 10 + 8 + minutesText.implicitWidth + 8
                                           + nextMetrics.advanceWidth(well.nextLockText) <= width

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
                id: minutesText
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
                visible: column.nextBeside
                text: well.nextLockText
                textFormat: Text.PlainText
                font: nextMetrics.font
                color: NeuPalette.muted
            }
        }
        Text {
            objectName: "nextLockLine"
            width: column.width
            visible: !column.nextBeside
            text: well.nextLockText.replace(/^\u00B7 /, "")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: nextMetrics.font
            color: NeuPalette.muted
        }
        FontMetrics {
            id: nextMetrics
            font.pixelSize: 12
        }
    }
}
