import QtQuick
import Tessilor

// One cell of the event table: plain text on one line, cut at its end and
// whole on hover.
ElidedText {
    height: 22
    verticalAlignment: Text.AlignVCenter
    font.pixelSize: 12
    color: NeuPalette.ink
}
