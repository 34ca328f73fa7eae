import QtQuick
import QtQuick.Layouts
import Tessilor

// The seven rungs of the buffer-time ladder, the current one taller and
// labelled, with the shortest and longest buffers under it.
ColumnLayout {
    id: ladder

    property int rung: 0
    property var table: []

    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 14
        spacing: 4

        Repeater {
            model: 7
            Item {
                id: step
                required property int index
                objectName: "rung" + index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: index === ladder.rung ? 14 : 10
                Layout.alignment: Qt.AlignVCenter
                opacity: index <= ladder.rung ? 1 : 0.25

                Rectangle {
                    anchors.fill: parent
                    radius: 5
                    color: QuizPalette.rungs[step.index]
                    visible: !(step.index === 6 && ladder.rung === 6)
                }
                QuizShimmer {
                    objectName: "shimmer"
                    anchors.fill: parent
                    radius: 5
                    visible: step.index === 6 && ladder.rung === 6
                }
                Text {
                    objectName: "minutes"
                    anchors.centerIn: parent
                    visible: step.index === ladder.rung
                    text: LockCard.rungMinutes(ladder.table, step.index)
                    font.pixelSize: 9
                    font.weight: Font.Bold
                    color: step.index === 4 ? NeuPalette.ink : "white"
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 0
        component LadderLabel: Text {
            font.pixelSize: 10
            font.weight: Font.DemiBold
            font.letterSpacing: 1
            color: NeuPalette.faint
        }
        LadderLabel { objectName: "firstLabel"; text: LockCard.firstMinutes(ladder.table) + " MIN" }
        Item { Layout.fillWidth: true }
        LadderLabel { text: "BUFFER TIME LADDER" }
        Item { Layout.fillWidth: true }
        LadderLabel { objectName: "lastLabel"; text: LockCard.lastMinutes(ladder.table) + " MIN" }
    }
}
