import QtQuick
import Tessilor

// The raised card both calendar grids are drawn on; children are clipped to it.
Item {
    id: card

    default property alias content: inner.data

    SoftShadow {
        shapeWidth: card.width
        shapeHeight: card.height
        cornerRadius: 18
        radius: 10
        offsetX: 8
        offsetY: 8
        color: Hex.color("#A3AAB9", 0.45)
    }
    SoftShadow {
        shapeWidth: card.width
        shapeHeight: card.height
        cornerRadius: 18
        radius: 10
        offsetX: -8
        offsetY: -8
        color: Qt.rgba(1, 1, 1, 0.9)
    }
    Rectangle {
        id: inner
        anchors.fill: parent
        radius: 18
        color: NeuPalette.card
        clip: true
    }
}
