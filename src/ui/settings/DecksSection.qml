import QtQuick
import Tessilor

// Every deck with its answer mode and share of the questions, and the
// question gap.
SettingsCard {
    id: section
    title: "Decks"
    rowSpacing: 0

    property SettingsModel model

    Repeater {
        model: section.model.decks
        SettingRow {
            required property var modelData
            width: parent.width
            title: modelData.name
            detail: modelData.detail
            MixShareWell {
                percent: modelData.share
                deckEnabled: modelData.enabled
                adjustable: section.model.sharesAdjustable
                onEdited: (percent) => section.model.setDeckShare(modelData.id, percent)
            }
        }
    }
    Text {
        visible: section.model.decks.length === 0
        topPadding: 6
        bottomPadding: 6
        text: "No decks yet. Import one in Decks."
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: NeuPalette.muted
    }
    SettingRow {
        width: parent.width
        title: "Question gap"
        detail: "A card cannot repeat until this share of the current unit has been asked"
        ValueWell {
            options: section.model.questionGapChoices
            selected: section.model.questionGap
            label: (n) => n + "%"
            onPick: (n) => section.model.setQuestionGap(n)
        }
    }
}
