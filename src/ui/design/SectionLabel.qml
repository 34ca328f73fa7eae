import QtQuick
import Tessilor

// The upper-case caption over a group. Always its full width: a label wider
// than its container overflows rather than being shortened.
Text {
    font.pixelSize: 11
    font.weight: Font.Bold
    font.letterSpacing: 1.5
    font.capitalization: Font.AllUppercase
    color: NeuPalette.label
    textFormat: Text.PlainText
    maximumLineCount: 1
    wrapMode: Text.NoWrap
    elide: Text.ElideNone
}
