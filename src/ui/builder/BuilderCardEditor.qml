import QtQuick
import QtQuick.Layouts
import Tessilor

// The open editor of one card. Its fields start from the card and write
// every edit at once; they are not bound back, so a trailing comma being
// typed stays in the field.
Rectangle {
    id: editor

    property QtObject page
    property int row: 0
    property var card: ({})

    function focusPrompt() { promptField.forceActiveFocus() }

    radius: 10
    color: "white"
    implicitHeight: lines.implicitHeight + 16

    SoftShadow {
        z: -1
        shapeWidth: editor.width
        shapeHeight: editor.height
        cornerRadius: 10
        radius: 4
        offsetY: 2
        color: Hex.color("#A3AAB9", 0.25)
    }

    ColumnLayout {
        id: lines
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Text {
                Layout.preferredWidth: 40
                text: String(editor.row + 1)
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: NeuPalette.faint
            }
            NeuTextField {
                id: promptField
                objectName: "promptField"
                Layout.preferredWidth: 180
                implicitHeight: 34
                font: Typography.font(Typography.promptFamily, 16)
                placeholderText: "Prompt"
                Component.onCompleted: text = editor.card.prompt || ""
                onTextEdited: editor.page.setCardPrompt(editor.row, text)
            }
            NeuTextField {
                objectName: "answersField"
                Layout.fillWidth: true
                implicitHeight: 34
                placeholderText: "Accepted answers, comma-separated"
                Component.onCompleted: text = editor.card.answers || ""
                onTextEdited: editor.page.setCardAnswers(editor.row, text)
            }
            ValueWell {
                objectName: "unitWell"
                Layout.preferredWidth: 90
                options: editor.page ? editor.page.unitOptions : []
                selected: editor.card.unit
                label: (option) => editor.page.model.unitName(option)
                onPick: (option) => editor.page.setCardUnit(editor.row, option)
            }
            BuilderTextButton {
                objectName: "closeEditor"
                Layout.preferredWidth: 40
                text: "✓"
                pixelSize: 14
                color: NeuPalette.success
                onClicked: editor.page.closeEditor()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Item { Layout.preferredWidth: 40 }
            NeuTextField {
                objectName: "distractorsField"
                visible: editor.page && editor.page.model.multipleChoice
                Layout.fillWidth: true
                implicitHeight: 30
                placeholderText: "Three wrong options, comma-separated (blank: picked from the same "
                                 + (editor.page ? editor.page.model.unitLabel.toLowerCase() : "") + ")"
                Component.onCompleted: text = editor.card.distractors || ""
                onTextEdited: editor.page.setCardDistractors(editor.row, text)
            }
            NeuTextField {
                objectName: "hintField"
                Layout.preferredWidth: 220
                implicitHeight: 30
                placeholderText: "Hint (optional)"
                Component.onCompleted: text = editor.card.hint || ""
                onTextEdited: editor.page.setCardHint(editor.row, text)
            }
            Item { Layout.fillWidth: !(editor.page && editor.page.model.multipleChoice) }
            BuilderTextButton {
                objectName: "removeCard"
                text: "Remove card"
                pixelSize: 12
                color: NeuPalette.danger
                onClicked: editor.page.removeCard(editor.row)
            }
        }
    }

    Keys.onEscapePressed: editor.page.closeEditor()
}
