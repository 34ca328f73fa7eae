import QtQuick
import Tessilor

// The small muted text that names an example in the gallery.
Text {
    textFormat: Text.PlainText
    font.pixelSize: 12
    color: NeuPalette.muted
}
