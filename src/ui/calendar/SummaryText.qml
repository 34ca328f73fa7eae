import QtQuick
import Tessilor

// One cell of a block's summary row: one line, cut at the end.
Text {
    textFormat: Text.PlainText
    font.pixelSize: 13
    color: NeuPalette.ink
    maximumLineCount: 1
    elide: Text.ElideRight
}
