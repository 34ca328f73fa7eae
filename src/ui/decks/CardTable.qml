import QtQuick
import QtQuick.Layouts
import Tessilor

// The shown deck's cards, most missed first, in a list that makes only the
// rows on screen; 80 rows until "Show all" is pressed.
ColumnLayout {
    id: table

    property QtObject model
    readonly property QtObject rows: model ? model.cards : null
    readonly property var promptFont: Typography.font(rows ? rows.promptFont : "", 20)
    // The prompt and answers columns share what the fixed columns leave, each
    // as wide as its widest text when there is room.
    readonly property real textRoom: Math.max(width - 376, 0)
    readonly property real promptWidth: rows
        ? rows.promptWidth(textRoom, widest(promptMetrics, rows.samplePrompts),
                           widest(answersMetrics, rows.sampleAnswers))
        : 160
    readonly property real answersWidth: textRoom - promptWidth

    // A text's drawn width can pass its advance by a glyph's overhang.
    function widest(metrics, texts) {
        let most = 0
        for (let i = 0; i < texts.length; ++i)
            most = Math.max(most, metrics.advanceWidth(texts[i]))
        return Math.ceil(most + metrics.font.pixelSize / 5)
    }

    FontMetrics { id: promptMetrics; font: table.promptFont }
    FontMetrics { id: answersMetrics; font.pixelSize: 14 }

    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: 2
        spacing: 12
        CardHeaderText { text: "Prompt"; Layout.preferredWidth: table.promptWidth }
        CardHeaderText { text: "Accepted answers"; Layout.preferredWidth: table.answersWidth }
        CardHeaderText { text: "Unit"; Layout.preferredWidth: 64 }
        CardHeaderText { text: "Misses \u25BE"; Layout.preferredWidth: 120; horizontalAlignment: Text.AlignRight }
        // Wider than its column: it takes the pencil's empty title too.
        CardHeaderText { text: "Seen / missed"; Layout.preferredWidth: 80 + 12 + 28; horizontalAlignment: Text.AlignRight }
    }

    MaybeScroll {
        id: scroll
        objectName: "cardRows"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        lazy: true
        model: table.rows
        delegate: CardTableRow {
            width: scroll.width
            promptWidth: table.promptWidth
            answersWidth: table.answersWidth
            promptFont: table.promptFont
            onEditRequested: (key) => table.model.beginCardEdit(key)
        }
    }

    NeuButton {
        objectName: "showAllCards"
        visible: table.rows !== null && !table.rows.showAll && table.rows.totalCount > 80
        Layout.alignment: Qt.AlignHCenter
        kind: ButtonKind.Secondary
        text: "Show all " + (table.rows ? table.rows.totalCount : 0) + " cards"
        onClicked: table.model.showAllRows()
    }
}
