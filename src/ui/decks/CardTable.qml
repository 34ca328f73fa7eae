import QtQuick
import QtQuick.Layouts
import Tessilor

// The shown deck's cards, most missed first, in a list that makes only the
// rows on screen; 80 rows until "Show all" is pressed.
ColumnLayout {
    id: table

    property QtObject model
    readonly property QtObject rows: model ? model.cards : null
    // The answers column takes the width the fixed columns leave, at least 200.
    readonly property real answersWidth: Math.max(width - 536, 200)
    readonly property var promptFont: Typography.font(rows ? rows.promptFont : "", 20)

    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: 2
        spacing: 12
        CardHeaderText { text: "Prompt"; Layout.preferredWidth: 160 }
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
