import QtQuick
import QtQuick.Layouts
import Tessilor

// The help beside steps 1, 2 and 4: a title and a text per entry.
NeuCard {
    id: panel

    property var entries: []

    topPadding: 18
    bottomPadding: 18
    leftPadding: 20
    rightPadding: 20

    ColumnLayout {
        width: panel.availableWidth
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            SectionLabel { text: "Help" }
            Item { Layout.fillWidth: true }
            Text { text: "?"; textFormat: Text.PlainText; font.pixelSize: 12; color: NeuPalette.faint }
        }

        // The entries change with the step: they live in a Column, as a
        // Repeater's delegates straight in a Layout can be laid out after
        // they are gone (Qt 6.4).
        Column {
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: panel.entries

                ColumnLayout {
                    required property var modelData
                    width: parent.width
                    spacing: 3
                    Text {
                        Layout.fillWidth: true
                        text: modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.bold: true
                        color: NeuPalette.ink
                        wrapMode: Text.Wrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.text
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        lineHeight: 1.2
                        color: NeuPalette.muted
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
