import QtQuick
import QtQuick.Layouts
import Tessilor

// The shown deck's header (name, summary, builder and delete actions, the
// switch, share and answer mode) over its units strip. Every control acts on
// the deck this header was drawn for.
ColumnLayout {
    id: header

    property QtObject model
    readonly property var deck: model ? model.shown : ({})
    readonly property string deckID: deck.id || ""

    spacing: 16

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2
                Text {
                    objectName: "deckName"
                    Layout.fillWidth: true
                    text: header.deck.name || ""
                    textFormat: Text.PlainText
                    font.pixelSize: 20
                    font.weight: Font.Black
                    color: NeuPalette.ink
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "deckSummary"
                    Layout.fillWidth: true
                    text: header.deck.summary || ""
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: NeuPalette.muted
                    elide: Text.ElideRight
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 4
                TextAction {
                    objectName: "editInBuilder"
                    text: "Edit in DeckBuilder"
                    pixelSize: 13
                    onClicked: header.model.editInBuilder(header.deckID)
                }
                Text { text: "\u00B7"; textFormat: Text.PlainText; font.pixelSize: 13; color: NeuPalette.faint }
                TextAction {
                    objectName: "deleteDeck"
                    text: header.model.confirmDelete ? "Delete " + (header.deck.name || "") + "?" : "Delete deck"
                    pixelSize: 13
                    textColor: NeuPalette.danger
                    onClicked: header.model.deleteTapped(header.deckID)
                }
                Text {
                    visible: header.model.confirmDelete
                    text: "\u00B7"; textFormat: Text.PlainText; font.pixelSize: 13; color: NeuPalette.faint
                }
                TextAction {
                    objectName: "keepDeck"
                    visible: header.model.confirmDelete
                    text: "Keep"
                    pixelSize: 13
                    textColor: NeuPalette.muted
                    onClicked: header.model.confirmDelete = false
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 18

            RowLayout {
                spacing: 8
                Text { text: "Enabled"; textFormat: Text.PlainText; font.pixelSize: 13; font.weight: Font.DemiBold; color: NeuPalette.ink }
                NeuToggle {
                    objectName: "deckEnabled"
                    isOn: header.deck.enabled === true
                    Accessible.name: "Enabled"
                    onEdited: (on) => header.model.setDeckEnabled(header.deckID, on)
                }
            }
            RowLayout {
                spacing: 8
                Text { text: "Mix"; textFormat: Text.PlainText; font.pixelSize: 13; font.weight: Font.DemiBold; color: NeuPalette.ink }
                MixShareWell {
                    id: well
                    objectName: "deckShare"
                    // The deck the well was opened for, kept while it is open.
                    property string openedFor: ""
                    percent: header.deck.share || 0
                    deckEnabled: header.deck.enabled === true
                    adjustable: header.deck.adjustable === true
                    onOpenChanged: openedFor = open ? header.deckID : ""
                    onEdited: (value) => header.model.applyShare(openedFor !== "" ? openedFor : header.deckID, value)
                }
            }
            SegmentSwitch {
                objectName: "answerMode"
                options: ["Typed", "Multiple choice"]
                selection: header.deck.answerMode || 0
                onEdited: (position) => header.model.setAnswerMode(header.deckID, position)
            }
            Item { Layout.fillWidth: true }
        }
    }

    UnitsStrip {
        Layout.fillWidth: true
        Layout.leftMargin: 6
        Layout.rightMargin: 6
        model: header.model
        deckID: header.deckID
        units: header.deck.strip || ({})
    }
}
