import QtQuick
import QtQuick.Layouts
import Tessilor

// The open card's prompt and accepted answers, one field per answer (an
// answer may hold a comma). Nothing is stored until "Save card".
ColumnLayout {
    id: sheet

    property QtObject model
    readonly property bool open: model ? model.editing : false

    spacing: 14
    // Esc anywhere in the sheet (its buttons too) closes it unsaved.
    Keys.onEscapePressed: sheet.model.cancelCardEdit()
    // The sheet takes the keyboard when a card opens in it.
    onOpenChanged: if (open) promptField.forceActiveFocus()
    Component.onCompleted: if (open) promptField.forceActiveFocus()

    // Return in a field saves the card, Esc closes the sheet unsaved.
    function keys(event) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            sheet.model.saveCardEdit()
            event.accepted = true
        } else if (event.key === Qt.Key_Escape) {
            sheet.model.cancelCardEdit()
            event.accepted = true
        }
    }

    RowLayout {
        Layout.fillWidth: true
        SectionLabel { text: "Editing card" }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "editDetail"
            text: sheet.model ? sheet.model.editDetail : ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.faint
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 14

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: 6
            SectionLabel { text: "Prompt" }
            NeuTextField {
                id: promptField
                objectName: "editPrompt"
                Layout.fillWidth: true
                implicitHeight: 44
                placeholderText: "Prompt"
                font: Typography.font(sheet.model && sheet.model.cards ? sheet.model.cards.promptFont : "", 20)
                text: sheet.model ? sheet.model.editPrompt : ""
                onTextEdited: sheet.model.setEditPrompt(text)
                Keys.onPressed: (event) => sheet.keys(event)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1.4
            Layout.alignment: Qt.AlignTop
            spacing: 6
            SectionLabel { text: "Accepted answers \u00B7 first is shown on a miss" }
            Column {
                Layout.fillWidth: true
                spacing: 6
                visible: children.length > 1
                Repeater {
                    id: answerRows
                    model: sheet.model ? sheet.model.editAnswers : []
                    RowLayout {
                        id: answer
                        required property string modelData
                        required property int index
                        readonly property alias field: answerField
                        width: parent.width
                        spacing: 6
                        NeuTextField {
                            id: answerField
                            objectName: "editAnswer" + answer.index
                            Layout.fillWidth: true
                            implicitHeight: 44
                            placeholderText: "word, message, statement"
                            text: answer.modelData
                            onTextEdited: sheet.model.setEditAnswer(answer.index, text)
                            Keys.onPressed: (event) => sheet.keys(event)
                        }
                        TextAction {
                            objectName: "removeAnswer" + answer.index
                            text: "Remove"
                            textColor: NeuPalette.muted
                            onClicked: sheet.model.removeEditAnswer(answer.index)
                        }
                    }
                }
            }
            TextAction {
                objectName: "addAnswer"
                text: "+ Answer"
                onClicked: {
                    sheet.model.addEditAnswer()
                    // The new row takes the keyboard.
                    const row = answerRows.itemAt(answerRows.count - 1)
                    if (row)
                        row.field.forceActiveFocus(Qt.TabFocusReason)
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Item { Layout.fillWidth: true }
        NeuButton {
            objectName: "cancelEdit"
            text: "Cancel"
            kind: ButtonKind.Secondary
            onClicked: sheet.model.cancelCardEdit()
        }
        NeuButton {
            objectName: "saveCard"
            text: "Save card"
            kind: ButtonKind.Primary
            onClicked: sheet.model.saveCardEdit()
        }
    }
}
