import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tessilor

// A deck's share of the questions in a small well. While the deck is
// enabled and its share adjustable, a click opens a card with a slider;
// every step of the slider emits edited() with the new percentage, and the
// well shows whatever `percent` the caller passes back.
T.AbstractButton {
    id: control

    property int percent: 0
    property bool deckEnabled: true
    property bool adjustable: true
    property bool open: false
    signal edited(int percent)

    readonly property bool active: deckEnabled && adjustable
    readonly property string helpText: !deckEnabled ? "Switch the deck on to give it a share"
                                     : adjustable ? "Share of questions this deck gets"
                                     : "Only enabled deck"
    // The card's column while the popover is open.
    readonly property Item card: popover.contentItem ? popover.contentItem.contentItem : null

    enabled: active
    implicitWidth: well.implicitWidth
    implicitHeight: well.implicitHeight
    focusPolicy: Qt.StrongFocus
    Accessible.name: helpText
    onClicked: open = !open
    onActiveChanged: if (!active) open = false

    contentItem: NeuWell {
        id: well
        // A pane takes presses; this one leaves them to the button.
        enabled: false
        topPadding: 4
        bottomPadding: 4
        leftPadding: 10
        rightPadding: 10

        Text {
            text: control.percent + "%"
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Bold
            color: control.active ? NeuPalette.ink : NeuPalette.faint
            maximumLineCount: 1
        }
    }
    background: Item {
        FocusRing { control: control; cornerRadius: 12 }
    }

    HoverHandler { id: hover; enabled: true }
    ToolTip.visible: hover.hovered && !control.open
    ToolTip.delay: 600
    ToolTip.text: helpText

    TessilorPopover {
        id: popover
        open: control.open
        onDismissed: control.open = false

        content: PickerCard {
          contentItem: Item {
           implicitWidth: 260
           implicitHeight: cardColumn.implicitHeight
           Column {
            id: cardColumn
            width: 260
            spacing: 12

            Item {
                width: 260
                height: Math.max(shareLabel.implicitHeight, shareValue.implicitHeight)
                SectionLabel {
                    id: shareLabel
                    text: "Share of questions"
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    id: shareValue
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: control.percent + "%"
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.ExtraBold
                    color: NeuPalette.plum
                }
            }
            PlumSlider {
                objectName: "shareSlider"
                width: 260
                value: control.percent
                focus: true
                onEdited: (value) => control.edited(value)
            }
            Text {
                width: 260
                text: "The other enabled decks share the rest in proportion."
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: NeuPalette.muted
                wrapMode: Text.Wrap
            }
            Item {
                width: 260
                height: done.implicitHeight
                T.AbstractButton {
                    id: done
                    objectName: "doneButton"
                    anchors.right: parent.right
                    focusPolicy: Qt.StrongFocus
                    implicitWidth: doneText.implicitWidth + 8
                    implicitHeight: doneText.implicitHeight + 6
                    onClicked: control.open = false
                    contentItem: Text {
                        id: doneText
                        text: "Done"
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: NeuPalette.muted
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Item { FocusRing { control: done; cornerRadius: 6 } }
                }
            }
           }
          }
        }
    }
}
