import QtQuick
import Tessilor

// The four steps in a row: done ones ticked, the current one heavy. Not clickable.
Row {
    id: indicator

    property int current: 0
    readonly property var labels: ["Choose", "Title and type", "Add questions", "Review"]

    spacing: 10

    Repeater {
        model: indicator.labels.length

        Row {
            id: item
            required property int index
            readonly property bool lit: index <= indicator.current
            spacing: 8

            Rectangle {
                width: 24
                height: 24
                radius: 12
                color: item.lit ? NeuPalette.plum : NeuPalette.rule
                Text {
                    anchors.centerIn: parent
                    text: item.index < indicator.current ? "✓" : String(item.index + 1)
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.bold: true
                    color: item.lit ? "white" : NeuPalette.muted
                }
            }
            Text {
                objectName: "stepLabel" + item.index
                anchors.verticalCenter: parent.verticalCenter
                text: indicator.labels[item.index]
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: item.index === indicator.current ? Font.Black : Font.DemiBold
                color: item.lit ? NeuPalette.plum : NeuPalette.faint
            }
            Rectangle {
                visible: item.index < indicator.labels.length - 1
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 2
                color: NeuPalette.rule
            }
        }
    }
}
