import QtQuick
import QtQuick.Layouts
import Tessilor

// The numbered options of a multiple-choice question, its key hints, the
// promise and, after a right answer, the correct row.
ColumnLayout {
    id: block

    required property var quiz
    readonly property var options: quiz.session ? quiz.session.choiceOptions : []
    readonly property alias optionList: list

    spacing: 10

    Column {
        id: list
        objectName: "choiceList"
        Layout.fillWidth: true
        spacing: 10
        visible: children.length > 1
        Repeater {
            model: block.options
            delegate: Rectangle {
                id: row
                required property int index
                required property string modelData
                readonly property bool picked: block.quiz.picked === index
                objectName: "choiceRow" + index

                width: parent.width
                implicitHeight: Math.max(chip.height, optionText.implicitHeight) + 32
                radius: 14
                color: picked ? NeuPalette.plumTint : "white"
                border.color: picked ? NeuPalette.plum : QuizPalette.fieldLine
                border.width: 2

                Rectangle {
                    id: chip
                    objectName: "chip"
                    x: 18
                    y: 16
                    width: 28
                    height: 28
                    radius: 8
                    color: row.picked ? NeuPalette.plum : QuizPalette.fieldOff
                    Text {
                        anchors.centerIn: parent
                        text: row.index + 1
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: row.picked ? "white" : NeuPalette.inkSecondary
                    }
                }
                Text {
                    id: optionText
                    x: chip.x + chip.width + 16
                    y: 16
                    width: row.width - x - 18
                    text: row.modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.FixedHeight
                    lineHeight: Math.ceil(metrics.height) + 4
                    font.pixelSize: 15
                    color: QuizPalette.optionText
                    FontMetrics { id: metrics; font: optionText.font }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: block.quiz.acknowledged || block.quiz.phase !== block.quiz.answeringPhase
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: {
                        block.quiz.picked = row.index
                        block.quiz.session.pick(row.index)
                    }
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 4
        Text {
            objectName: "choiceKeyHint"
            text: "Press 1 to " + block.options.length + ", or click"
            font.pixelSize: 12
            color: QuizPalette.keyHint
        }
        Item { Layout.fillWidth: true }
        Text { text: "Hold Esc 5 s to skip (logged)"; font.pixelSize: 12; color: QuizPalette.keyHint }
    }
    PromiseBox {
        Layout.fillWidth: true
        session: block.quiz.session
    }
    CorrectRow {
        Layout.fillWidth: true
        visible: block.quiz.phase === block.quiz.correctPhase
                 || block.quiz.phase === block.quiz.awaitingBackupPhase
        awaitingBackup: block.quiz.phase === block.quiz.awaitingBackupPhase
    }
}
