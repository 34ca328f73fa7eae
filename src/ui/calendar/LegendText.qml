import QtQuick
import Tessilor

// A caption of the calendar's legend.
Text {
    textFormat: Text.PlainText
    font.pixelSize: 12
    color: NeuPalette.muted
    maximumLineCount: 1
}
