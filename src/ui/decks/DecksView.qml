import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tessilor

// The decks screen: the deck list with the curated decks at the left, the
// shown deck at the right (header and units, card table, card edit sheet).
// Everything it shows and does goes through its DecksModel.
Item {
    id: view
    objectName: "decksView"

    property QtObject services
    property QtObject shell
    readonly property alias model: decks
    // Input lives in the card sheet alone; without it (and without a message
    // of the screen's standing, which goes with it) the screen may go while
    // the window is put away, and is made again showing the same deck.
    readonly property bool holdsInput: decks.editing || (shell !== null && shell.lastMessage !== "")
    readonly property var viewState: decks.shown.id
    property var restoredState
    Component.onCompleted: if (restoredState !== undefined) decks.select(restoredState)

    implicitWidth: 1008
    implicitHeight: 760

    DecksModel {
        id: decks
        services: view.services
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 22
        anchors.bottomMargin: 22
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 18

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            PageTitle { text: "Decks" }
            HelpButton {
                objectName: "decksHelp"
                entries: [
                    { title: "Mix weight", text: "Mix weight is the share of questions this deck gets. Disabled decks keep their stats but never come up." },
                    { title: "Units", text: "Click a unit tile to make it current; everything before it becomes done and is asked less often." },
                    { title: "Cards", text: "The table is sorted by recent misses. Click the pencil to edit a card's prompt and accepted answers." }
                ]
            }
            Item { Layout.fillWidth: true }
            NeuButton {
                objectName: "openBuilder"
                text: "DeckBuilder"
                kind: ButtonKind.Plum
                onClicked: decks.openBuilder()
            }
            NeuButton {
                objectName: "importDeck"
                text: "Import deck JSON"
                kind: ButtonKind.Secondary
                onClicked: decks.startImport()
            }
            NeuButton {
                objectName: "exportDeck"
                text: "Export"
                kind: ButtonKind.Primary
                onClicked: decks.exportDeck()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16

            ColumnLayout {
                objectName: "deckList"
                Layout.preferredWidth: 236
                Layout.maximumWidth: 236
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop
                spacing: 8

                SectionLabel {
                    text: "Imported"
                    Layout.leftMargin: 6
                }
                Column {
                    Layout.fillWidth: true
                    spacing: 8
                    visible: children.length > 1
                    Repeater {
                        model: decks.deckRows
                        DeckListRow {
                            required property var row
                            objectName: "deck_" + row.id
                            width: parent.width
                            deck: row
                            onClicked: decks.select(row.id)
                        }
                    }
                }
                NeuWell {
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    padding: 14

                    CuratedSetsPanel {
                        width: parent.width
                        model: decks
                    }
                }
                Item { Layout.fillHeight: true }
            }

            // The shown deck; it scrolls when the card sheet leaves the
            // table too little room, and shows the sheet when it opens.
            Flickable {
                id: detailScroll
                objectName: "deckDetail"
                visible: decks.shown.id !== undefined
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: width
                // Room for the cards' shadows at the right and bottom.
                contentHeight: detail.height + 16
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                // A still rendering shows the detail from its top, unscrolled.
                readonly property bool snapshot: ViewEnvironment.isSnapshot
                interactive: !snapshot
                ScrollBar.vertical: ScrollBar {
                    policy: !detailScroll.snapshot && detailScroll.contentHeight > detailScroll.height
                            ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                }

                readonly property bool editing: decks.editing
                // Follows the sheet down as it opens and grows, until the user scrolls.
                property bool followSheet: false
                function showSheet() { if (!snapshot) contentY = Math.max(0, contentHeight - height) }
                onEditingChanged: { followSheet = editing; if (editing) showSheet() }
                onContentHeightChanged: followSheet ? showSheet() : returnToBounds()
                onHeightChanged: if (followSheet) showSheet()
                onMovementStarted: followSheet = false

                ColumnLayout {
                    id: detail
                    width: detailScroll.width - 16
                    height: Math.max(detailScroll.height - 16, implicitHeight)
                    spacing: 16

                    NeuCard {
                        Layout.fillWidth: true
                        topPadding: 20
                        bottomPadding: 20
                        leftPadding: 24
                        rightPadding: 24
                        DeckHeaderCard {
                            width: parent.width
                            model: decks
                        }
                    }
                    NeuCard {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredHeight: 260
                        Layout.minimumHeight: 260
                        topPadding: 16
                        bottomPadding: 12
                        leftPadding: 8
                        rightPadding: 8
                        CardTable {
                            anchors.fill: parent
                            model: decks
                        }
                    }
                    NeuCard {
                        visible: decks.editing
                        Layout.fillWidth: true
                        topPadding: 18
                        bottomPadding: 18
                        leftPadding: 20
                        rightPadding: 20
                        // Made only while a card is open.
                        Loader {
                            width: parent.width
                            active: decks.editing
                            source: "CardEditSheet.qml"
                            onLoaded: item.model = decks
                        }
                    }
                }
            }

            NeuCard {
                objectName: "emptyDecks"
                visible: decks.shown.id === undefined
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                topPadding: 18
                bottomPadding: 18
                leftPadding: 20
                rightPadding: 20
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Import a deck.json to begin."
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: NeuPalette.muted
                }
            }
        }

        Text {
            objectName: "decksMessage"
            visible: text !== ""
            Layout.fillWidth: true
            text: decks.message
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.muted
            wrapMode: Text.Wrap
        }
    }
}
