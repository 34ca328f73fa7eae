import QtQuick
import Tessilor

// One cell of the event table: plain text on one line, cut at its end.
Text {
    height: 22
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    elide: Text.ElideRight
    maximumLineCount: 1
    font.pixelSize: 12
    color: NeuPalette.ink
}
