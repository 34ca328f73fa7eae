import QtQuick
import QtQuick.Templates as T
import Tessilor

// A round "?" that opens a card of short help entries below itself.
// `entries` is a list of { title, text } shown in order. A click on the "?"
// opens and closes the card; a click outside closes it.
T.AbstractButton {
    id: control

    property var entries: []
    property bool open: false
    // The card's column while the popover is open.
    readonly property Item card: popover.contentItem ? popover.contentItem.contentItem : null

    implicitWidth: 32
    implicitHeight: 32
    focusPolicy: Qt.StrongFocus
    Accessible.name: "Help"
    onClicked: open = !open

    background: Rectangle {
        radius: width / 2
        color: "white"
        border.width: 1
        border.color: NeuPalette.border

        FocusRing { control: control; cornerRadius: 16 }
    }
    contentItem: Text {
        text: "?"
        font.pixelSize: 14
        font.weight: Font.Bold
        color: NeuPalette.muted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    TessilorPopover {
        id: popover
        open: control.open
        onDismissed: control.open = false

        content: PickerCard {
          contentItem: Item {
           implicitWidth: 300
           implicitHeight: cardColumn.implicitHeight
           Column {
            id: cardColumn
            width: 300
            spacing: 12

            SectionLabel { text: "Help" }

            Repeater {
                model: control.entries

                Column {
                    width: 300
                    spacing: 3
                    Text {
                        width: 300
                        text: modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: NeuPalette.ink
                        wrapMode: Text.Wrap
                    }
                    Text {
                        width: 300
                        text: modelData.text
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: NeuPalette.muted
                        wrapMode: Text.Wrap
                        lineHeightMode: Text.FixedHeight
                        lineHeight: fontMetrics.lineSpacing + 3
                    }
                }
            }

            FontMetrics {
                id: fontMetrics
                font.pixelSize: 12
            }
           }
          }
        }
    }
}
