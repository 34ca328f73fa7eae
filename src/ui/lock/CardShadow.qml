import QtQuick

// A soft shadow under a card, 30 points down, drawn with plain rectangles so
// every renderer shows it.
Item {
    id: shadow

    property real radius: 24

    Repeater {
        model: 8
        Rectangle {
            required property int index
            readonly property real spread: 5 * (index + 1)
            x: -spread / 2
            y: 30 - spread / 2
            width: shadow.width + spread
            height: shadow.height + spread
            radius: shadow.radius + spread / 2
            color: Qt.rgba(0, 0, 0, 0.35 / 8)
        }
    }
}
