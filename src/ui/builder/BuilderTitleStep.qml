import QtQuick
import QtQuick.Layouts
import Tessilor

// Step 2: the title, the word for a unit and the answer mode.
ColumnLayout {
    id: step

    property QtObject page
    readonly property QtObject model: page ? page.model : null
    readonly property var unitWords: ["Week", "Chapter", "Lesson", "Unit", "Question"]

    spacing: 22

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SectionLabel { text: "Title" }
        NeuTextField {
            id: titleField
            objectName: "titleField"
            Layout.fillWidth: true
            implicitHeight: 48
            leftPadding: 14
            rightPadding: 14
            font.pixelSize: 18
            font.weight: Font.DemiBold
            placeholderText: "Deck title"
            text: step.model ? step.model.title : ""
            onTextEdited: step.model.title = text
            // A still picture shows no cursor.
            Component.onCompleted: if (!ViewEnvironment.isSnapshot) forceActiveFocus()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SectionLabel { text: "What is a unit called?" }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: step.unitWords
                BuilderChip {
                    required property string modelData
                    text: modelData
                    selected: step.model && step.model.unitLabel === modelData
                    onClicked: step.model.unitLabel = modelData
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SectionLabel { text: "How do you answer?" }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AnswerModeCard {
                objectName: "typedCard"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                title: "Type the answer"
                explanation: "Each question lists every answer you will accept. Stricter, better for vocabulary."
                chosen: step.model && !step.model.multipleChoice
                onClicked: step.page.setMultipleChoice(false)
            }
            AnswerModeCard {
                objectName: "multipleChoiceCard"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                title: "Multiple choice"
                explanation: "Four options per question. Faster, better for long answers like catechism."
                chosen: step.model && step.model.multipleChoice
                onClicked: step.page.setMultipleChoice(true)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 6
        BuilderTextButton {
            objectName: "aiHelp"
            text: "Get help with AI"
            underline: true
            onClicked: step.page.leaveTitleStep(2)
        }
        // The step's notice ("Give the deck a title first.") beside the
        // buttons that ask for it, not at the foot of the page.
        Text {
            objectName: "titleStepMessage"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            text: step.model ? step.model.message : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: NeuPalette.muted
        }
        NeuButton {
            objectName: "continueToReview"
            text: "Continue →"
            kind: ButtonKind.Plum
            implicitHeight: 46
            onClicked: step.page.leaveTitleStep(3)
        }
    }
}
