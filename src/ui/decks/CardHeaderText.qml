import QtQuick
import Tessilor

// A column title of the card table.
Text {
    textFormat: Text.PlainText
    font.pixelSize: 11
    font.weight: Font.Bold
    font.letterSpacing: 1.1
    font.capitalization: Font.AllUppercase
    color: NeuPalette.label
    maximumLineCount: 1
}
