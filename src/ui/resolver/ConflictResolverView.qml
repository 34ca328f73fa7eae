import QtQuick
import QtQuick.Layouts
import Tessilor

// The conflict resolver: the overlapping pair on show side by side, with the
// edits that end the overlap, until nothing overlaps and the schedule can be
// handed back. Everything comes from `model` (a ResolverModel); Cancel and
// the commit button go to it, and its opener decides what follows.
// An open picker takes Esc first; otherwise Esc stops here: the resolver
// holds an edit or an import that only its own Cancel may drop.
FocusScope {
    id: view

    property QtObject model
    readonly property bool conflictShown: model ? model.hasConflict : false
    // Kept in view under the scrolling pair when shown as a modal.
    readonly property Item footer: buttonRows

    implicitWidth: 1036
    implicitHeight: column.implicitHeight

    Keys.onEscapePressed: {}

    // No key edits a pair the user has not been shown: the keyboard starts
    // on the resolver itself (Tab leads into the cards), and comes back to it
    // whenever the pair on show gives way to another; once nothing overlaps,
    // it lands on the way out.
    function takeKeyboard() {
        firstCard.letGo()
        secondCard.letGo()
        if (conflictShown)
            keyboardRest.forceActiveFocus()
        else
            commitButton.forceActiveFocus()
    }
    onConflictShownChanged: if (!conflictShown) commitButton.forceActiveFocus()
    Component.onCompleted: Qt.callLater(takeKeyboard)

    // Where the keyboard rests on the resolver itself: it edits nothing, and
    // Tab goes on from it into the first card.
    Item {
        id: keyboardRest
        objectName: "keyboardRest"
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 20

        Item {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 15

            RowLayout {
                id: header
                width: parent.width

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        text: "Resolve conflicts"
                        textFormat: Text.PlainText
                        font.pixelSize: 15
                        font.weight: Font.Bold
                        font.letterSpacing: 2.7
                        font.capitalization: Font.AllUppercase
                        color: NeuPalette.muted
                    }
                    Text {
                        objectName: "resolverSubtitle"
                        Layout.fillWidth: true
                        text: view.model ? view.model.subtitle : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: NeuPalette.muted
                        wrapMode: Text.Wrap
                    }
                }
                Row {
                    objectName: "progressDots"
                    Layout.alignment: Qt.AlignTop
                    spacing: 8
                    Repeater {
                        model: view.model ? view.model.dots : []
                        Rectangle {
                            required property string modelData
                            width: 10
                            height: 10
                            radius: 5
                            color: Hex.color(modelData)
                        }
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: NeuPalette.rule
            }
        }

        // --- A pair on show ---

        Rectangle {
            visible: view.conflictShown
            Layout.fillWidth: true
            implicitHeight: summary.implicitHeight + 24
            radius: 12
            color: NeuPalette.dangerTint
            border.width: 1
            border.color: NeuPalette.dangerLine

            Flow {
                id: summary
                x: 16
                y: 12
                width: parent.width - 32
                Text {
                    objectName: "summaryDate"
                    text: view.model ? view.model.summaryDate : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    color: NeuPalette.dangerDeep
                }
                Text {
                    objectName: "summarySentence"
                    width: Math.min(implicitWidth, summary.width)
                    text: view.model ? view.model.summarySentence : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: NeuPalette.dangerDeep
                    wrapMode: Text.Wrap
                }
            }
        }

        RowLayout {
            visible: view.conflictShown
            Layout.fillWidth: true
            spacing: 18

            ResolverCard {
                id: firstCard
                objectName: "card0"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                model: view.model
                side: 0
                onShowsAnother: view.takeKeyboard()
                occurrence: view.model && view.model.cards.length > 0 ? view.model.cards[0] : ({})
            }
            Text {
                Layout.alignment: Qt.AlignVCenter
                text: "⇄"
                textFormat: Text.PlainText
                font.pixelSize: 22
                color: NeuPalette.faint
            }
            ResolverCard {
                id: secondCard
                objectName: "card1"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                model: view.model
                side: 1
                onShowsAnother: view.takeKeyboard()
                occurrence: view.model && view.model.cards.length > 1 ? view.model.cards[1] : ({})
            }
        }

        // --- Nothing overlaps ---

        Text {
            objectName: "resolvedText"
            visible: !view.conflictShown
            text: "Every conflict is resolved."
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: NeuPalette.success
        }
        // The way on or out, for the pair on show or once nothing overlaps.
        // Outside the layout, so a modal's chrome can pin it.
        Item {
            id: buttonHolder
            Layout.fillWidth: true
            visible: buttonRows.parent === buttonHolder
            implicitHeight: buttonRows.implicitHeight
            ColumnLayout {
                id: buttonRows
                width: parent.width
                spacing: 0

                RowLayout {
                    visible: view.conflictShown
                    Layout.fillWidth: true
                    spacing: 10

                    Text {
                        text: "Still overlapping by"
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: NeuPalette.muted
                    }
                    Text {
                        objectName: "overlapText"
                        Layout.leftMargin: -4
                        text: view.model ? view.model.overlapText : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: NeuPalette.danger
                    }
                    Item { Layout.fillWidth: true }
                    NeuButton {
                        objectName: "cancelButton"
                        kind: ButtonKind.Secondary
                        text: view.model ? view.model.cancelLabel : ""
                        onClicked: view.model.cancel()
                    }
                    NeuButton {
                        objectName: "nextButton"
                        kind: ButtonKind.Primary
                        text: "Next conflict ›"
                        enabled: view.model ? view.model.nextEnabled : false
                        onClicked: view.model.next()
                    }
                }
                RowLayout {
                    visible: !view.conflictShown
                    Layout.fillWidth: true
                    spacing: 10

                    Item { Layout.fillWidth: true }
                    NeuButton {
                        objectName: "resolvedCancelButton"
                        kind: ButtonKind.Secondary
                        text: view.model ? view.model.cancelLabel : ""
                        onClicked: view.model.cancel()
                    }
                    NeuButton {
                        id: commitButton
                        objectName: "commitButton"
                        kind: ButtonKind.Primary
                        text: view.model ? view.model.commitLabel : ""
                        onClicked: view.model.commit()
                    }
                }
            }
        }
    }
}
