import QtQuick
import Tessilor

// A big number with its word beside it on the same baseline ("3 completed").
Row {
    id: figure

    property string number
    property color color: NeuPalette.ink
    property string word

    spacing: 6

    Text {
        id: big
        text: figure.number
        textFormat: Text.PlainText
        font.pixelSize: 22
        font.weight: Font.Black
        color: figure.color
        maximumLineCount: 1
    }
    Text {
        visible: figure.word !== ""
        anchors.baseline: big.baseline
        text: figure.word
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: NeuPalette.muted
        maximumLineCount: 1
    }
}
