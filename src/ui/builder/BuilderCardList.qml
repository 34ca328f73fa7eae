import QtQuick
import QtQuick.Layouts
import Tessilor

// Step 4: the status line with "+ Card" and "+ unit", the column titles, the
// cards (the open one as its editor) and the footer that stores the deck.
ColumnLayout {
    id: list

    property QtObject page
    readonly property QtObject model: page ? page.model : null
    // A still rendering lists at most the first 12 cards.
    readonly property int shown: !model ? 0
                                 : ViewEnvironment.isSnapshot ? Math.min(12, model.cardCount)
                                 : model.cardCount

    spacing: 10

    // The prompt and the answers share what the other columns leave (number,
    // unit, pencil, their gaps and the rows' insets), each as wide as its
    // widest text when there is room, as in the card table. The column titles
    // and the rows take these same widths, so the columns line up.
    readonly property real textRoom: Math.max(width - 242, 0)
    readonly property font promptFont: Typography.font(Typography.promptFamily, 20)
    readonly property real promptWidth: {
        if (!page || page.cardsRevision < 0)
            return 180
        let prompts = 0
        let answers = 0
        for (let i = 0; i < Math.min(shown, 80); ++i) {
            const card = page.card(i)
            prompts = Math.max(prompts, promptMetrics.advanceWidth(card.prompt === "" ? "(no prompt)" : card.prompt))
            answers = Math.max(answers, answersMetrics.advanceWidth(card.answers || ""))
        }
        // A drawn text can pass its advance by a glyph's overhang.
        return page.promptWidth(textRoom, Math.ceil(prompts + 4), Math.ceil(answers + 3))
    }
    readonly property real answersWidth: textRoom - promptWidth
    FontMetrics { id: promptMetrics; font: list.promptFont }
    FontMetrics { id: answersMetrics; font.pixelSize: 14 }

    // The open card whose editor was made last.
    property int editorMadeFor: -1

    function showOpenCard() {
        if (model && model.editingRow >= 0 && model.editingRow < shown)
            showRow(model.editingRow)
    }
    // Rows laid out first, so that a row that just grew into its editor is
    // brought into view whole.
    function showRow(row) {
        if (!cardScroll.lazy)
            return
        cardScroll.flickable.forceLayout()
        cardScroll.flickable.positionViewAtIndex(row, ListView.Contain)
    }

    // Arriving on the list, the keyboard starts at "+ Card"; a still picture
    // takes no keyboard.
    Component.onCompleted: if (model && model.editingRow < 0 && !ViewEnvironment.isSnapshot)
                               addCardButton.forceActiveFocus()

    RowLayout {
        Layout.fillWidth: true
        Rectangle {
            width: 8
            height: 8
            radius: 4
            color: list.page && list.page.listComplete ? NeuPalette.success : NeuPalette.warning
        }
        Text {
            objectName: "listStatus"
            Layout.leftMargin: 2
            Layout.fillWidth: true
            text: list.page ? list.page.listStatus : ""
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Black
            color: list.page && list.page.listComplete ? NeuPalette.success : NeuPalette.warning
            elide: Text.ElideRight
        }
        NeuButton {
            id: addCardButton
            objectName: "addCard"
            text: "+ Card"
            kind: ButtonKind.Secondary
            onClicked: list.page.addCard()
        }
        NeuButton {
            objectName: "addUnit"
            text: "+ " + (list.model ? list.model.unitLabel : "")
            kind: ButtonKind.Secondary
            onClicked: list.page.addUnit()
        }
    }

    // Plainly positioned at the widths the rows take, so the titles follow
    // the columns at once whenever those change.
    Row {
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        spacing: 12
        component ColumnTitle: Text {
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.bold: true
            font.letterSpacing: 1.1
            font.capitalization: Font.AllUppercase
            color: NeuPalette.label
            elide: Text.ElideRight
        }
        ColumnTitle { width: 40; text: "#" }
        ColumnTitle { objectName: "promptTitle"; width: list.promptWidth; text: "Prompt" }
        // Wraps in a narrow column rather than losing its second half.
        ColumnTitle {
            objectName: "answersTitle"
            width: list.answersWidth
            text: "Accepted answers · first shown on a miss"
            wrapMode: Text.Wrap
        }
        ColumnTitle { width: 90; text: list.model ? list.model.unitLabel : "" }
        ColumnTitle { width: 40; text: "" }
    }

    // One card slot: the closed row, or the editor for the open card, with
    // the 4 pt gap below it.
    Component {
        id: cardSlot
        Item {
            id: slot
            required property int index
            readonly property var card: list.page && list.page.cardsRevision >= 0 ? list.page.card(index) : ({})
            readonly property bool open: list.model && list.model.editingRow === index
            width: cardScroll.width
            height: body.height + (index < list.shown - 1 ? 4 : 0)
            Loader {
                id: body
                width: parent.width
                sourceComponent: slot.open ? editorComponent : rowComponent
                // A card opened afresh takes the keyboard; its editor made
                // again as it scrolls back into view leaves the focus alone.
                onLoaded: if (slot.open) {
                              if (slot.index !== list.editorMadeFor && !ViewEnvironment.isSnapshot)
                                  item.focusPrompt()
                              list.editorMadeFor = slot.index
                          }
                // A card reached with the keyboard is scrolled into view.
                onActiveFocusChanged: if (activeFocus)
                                          list.showRow(slot.index)
            }
            Component {
                id: rowComponent
                BuilderCardRow {
                    objectName: "cardRow" + slot.index
                    promptWidth: list.promptWidth
                    answersWidth: list.answersWidth
                    promptFont: list.promptFont
                    number: slot.index + 1
                    card: slot.card
                    onClicked: list.page.openEditor(slot.index)
                }
            }
            Component {
                id: editorComponent
                BuilderCardEditor {
                    objectName: "cardEditor" + slot.index
                    page: list.page
                    row: slot.index
                    card: slot.card
                }
            }
        }
    }

    // An opened card (a new one is added at the end) is scrolled into view so
    // that its editor is made.
    Connections {
        target: list.model
        function onEditingRowChanged() {
            if (list.model.editingRow < 0)
                list.editorMadeFor = -1
            // Later, once a card added with it is in the list.
            if (cardScroll.lazy)
                Qt.callLater(list.showOpenCard)
        }
    }

    // A long deck makes its rows as they scroll into view; a still rendering
    // lays out its few cards at once.
    MaybeScroll {
        id: cardScroll
        objectName: "cardScroll"
        clip: true
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 120
        lazy: !ViewEnvironment.isSnapshot
        model: list.shown
        delegate: cardSlot

        Column {
            width: parent.width
            Repeater {
                model: cardScroll.lazy ? 0 : list.shown
                delegate: cardSlot
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: 10
        height: 1
        color: NeuPalette.rule
    }

    // A handed deck file that names a stored deck updates it.
    Text {
        objectName: "updateNote"
        Layout.fillWidth: true
        visible: text.length > 0
        text: list.page ? list.page.updateNote : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: NeuPalette.plum
    }

    RowLayout {
        Layout.fillWidth: true
        Text {
            Layout.fillWidth: true
            text: list.shown + " of " + (list.model ? list.model.cardCount : 0)
                  + " shown · edits save as you go"
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.muted
            elide: Text.ElideRight
        }
        NeuButton {
            objectName: "saveAsDraft"
            text: "Save as draft"
            kind: ButtonKind.Secondary
            onClicked: list.page.saveAsDraft()
        }
        NeuButton {
            objectName: "commit"
            text: list.model && list.model.editingDeck ? "Save changes →" : "Add to my decks →"
            kind: ButtonKind.Plum
            implicitHeight: 44
            enabled: list.page && list.page.canCommit
            opacity: enabled ? (down ? 0.8 : 1.0) : 0.25
            onClicked: list.page.commit()
        }
    }
}
