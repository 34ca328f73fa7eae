import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tessilor

// The answer field of a typed question, its key hints, the promise and,
// after a right answer, the correct row.
ColumnLayout {
    id: block

    required property var quiz
    readonly property bool open: quiz.phase === quiz.answeringPhase
    readonly property bool editable: quiz.acknowledged && open
    readonly property alias answerBox: box

    spacing: 10

    Text {
        text: "YOUR ANSWER"
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.letterSpacing: 1.3
        color: NeuPalette.muted
    }
    Rectangle {
        id: box
        objectName: "answerBox"
        Layout.fillWidth: true
        implicitHeight: 56
        radius: 14
        color: block.quiz.acknowledged ? "white" : QuizPalette.fieldOff
        border.color: QuizPalette.fieldLine
        border.width: 2

        TextField {
            id: field
            anchors.fill: parent
            anchors.leftMargin: 18
            anchors.rightMargin: 18
            visible: block.editable
            enabled: block.editable
            background: null
            leftPadding: 0
            rightPadding: 0
            placeholderText: "Type the answer"
            placeholderTextColor: NeuPalette.faint
            font.pixelSize: 20
            color: NeuPalette.inkStrong
            inputMethodHints: Qt.ImhNoPredictiveText
            text: block.quiz.typed
            onTextEdited: block.quiz.typed = text
            onAccepted: block.quiz.session.submitTyped(block.quiz.typed)
            Connections {
                target: block.quiz
                function onFocusAnswer() {
                    if (field.visible)
                        field.forceActiveFocus()
                }
            }
            onVisibleChanged: if (visible) forceActiveFocus()
        }
        Text {
            anchors.fill: parent
            anchors.leftMargin: 18
            anchors.rightMargin: 18
            visible: !block.editable
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: block.open ? "Acknowledge the reminder above first" : block.quiz.typed
            font.pixelSize: 20
            color: block.open ? NeuPalette.faint : NeuPalette.inkStrong
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: -10
        Text { text: "Press Return to check"; font.pixelSize: 12; color: QuizPalette.keyHint }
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
