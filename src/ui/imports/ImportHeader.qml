import QtQuick
import QtQuick.Layouts
import Tessilor

// The head of an import page: title, subtitle, "Cancel", and the import's
// steps, those before `current` done and `current` active.
ColumnLayout {
    id: header

    property string title
    property string subtitle
    property var steps: []
    property int current: 0
    signal cancel()

    spacing: 18

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            PageTitle { text: header.title }
            Text {
                objectName: "subtitle"
                Layout.fillWidth: true
                text: header.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: NeuPalette.muted
            }
        }
        NeuButton {
            objectName: "cancelButton"
            Layout.alignment: Qt.AlignTop
            text: "Cancel"
            kind: ButtonKind.Secondary
            implicitHeight: 40
            onClicked: header.cancel()
        }
    }

    Row {
        spacing: 10

        Repeater {
            model: header.steps

            Row {
                id: step
                required property int index
                required property string modelData
                readonly property bool done: index < header.current
                readonly property bool active: index === header.current
                readonly property bool lit: done || active
                objectName: "step" + index
                spacing: 8

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    radius: 12
                    color: step.lit ? NeuPalette.plum : NeuPalette.rule
                    Text {
                        objectName: "badge"
                        anchors.centerIn: parent
                        text: step.done ? "\u2713" : String(step.index + 1)
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.bold: true
                        color: step.lit ? "white" : NeuPalette.muted
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: step.modelData
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: step.active ? Font.Black : Font.DemiBold
                    color: step.lit ? NeuPalette.plum : NeuPalette.faint
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: step.index < header.steps.length - 1
                    width: 28
                    height: 2
                    color: NeuPalette.rule
                }
            }
        }
    }
}
