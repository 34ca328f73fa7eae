import QtQuick
import Tessilor

// One key figure: its title, the week's value with its change, and the
// compared week's value ("last week 240").
Column {
    id: tile

    property var tile
    property bool compact: false

    spacing: 6

    SectionLabel {
        visible: !tile.compact
        text: tile.tile.title
    }
    Text {
        visible: tile.compact
        text: tile.tile.title
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.bold: true
        font.letterSpacing: 0.5
        font.capitalization: Font.AllUppercase
        color: NeuPalette.label
        maximumLineCount: 1
    }
    Row {
        spacing: 6
        Text {
            id: value
            objectName: "tileValue"
            text: tile.tile.value
            textFormat: Text.PlainText
            font.pixelSize: tile.compact ? 24 : 26
            font.weight: Font.Black
            color: NeuPalette.ink
            maximumLineCount: 1
        }
        Text {
            objectName: "tileChange"
            visible: tile.tile.change !== ""
            anchors.baseline: value.baseline
            text: tile.tile.change
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.bold: true
            color: tile.tile.tone === "good" ? NeuPalette.success
                 : tile.tile.tone === "bad" ? NeuPalette.danger : NeuPalette.faint
            maximumLineCount: 1
        }
    }
    Text {
        width: tile.width
        text: tile.tile.lastWeek !== "" ? "last week " + tile.tile.lastWeek : " "
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: NeuPalette.faint
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
