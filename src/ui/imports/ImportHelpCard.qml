import QtQuick
import QtQuick.Layouts
import Tessilor

// The help column of the import pages: "Help" and one block per entry of
// `entries` ({title, text}), in order.
NeuCard {
    id: card

    property var entries: []

    topPadding: 18
    bottomPadding: 18
    leftPadding: 20
    rightPadding: 20

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            SectionLabel { text: "Help" }
            Item { Layout.fillWidth: true }
            Text {
                text: "?"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: NeuPalette.faint
            }
        }

        Column {
            Layout.fillWidth: true
            spacing: 12
            visible: children.length > 1
            Repeater {
                model: card.entries

                ColumnLayout {
                    required property var modelData
                    width: parent.width
                    spacing: 3

                    Text {
                        Layout.fillWidth: true
                        text: modelData.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        font.bold: true
                        color: NeuPalette.ink
                    }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 18
                        color: NeuPalette.muted
                    }
                }
            }
        }
    }
}
