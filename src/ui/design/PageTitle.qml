import QtQuick
import Tessilor

// The large title at the top of a page, on one line at its full width.
Text {
    font.pixelSize: 26
    font.weight: Font.ExtraBold
    color: NeuPalette.ink
    textFormat: Text.PlainText
    maximumLineCount: 1
    wrapMode: Text.NoWrap
    elide: Text.ElideNone
}
