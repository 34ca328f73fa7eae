import QtQuick
import Tessilor

// A reminder pinned at its due time in the week grid: its category and title
// on at most two lines beside a bar in the category's colour.
Item {
    id: pin

    property string text
    property string colour

    implicitHeight: Math.max(26, label.implicitHeight + 8)

    SoftShadow {
        shapeWidth: pin.width
        shapeHeight: pin.height
        cornerRadius: 6
        radius: 3
        offsetY: 2
        color: Hex.color("#A3AAB9", 0.3)
    }
    Rectangle {
        id: card
        anchors.fill: parent
        radius: 6
        color: "white"
        clip: true

        Rectangle {
            width: 4
            height: parent.height
            color: Hex.color(pin.colour)
        }
    }
    Text {
        id: label
        x: 8
        y: 4
        width: pin.width - 16
        text: pin.text
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.Bold
        color: NeuPalette.inkSecondary
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
