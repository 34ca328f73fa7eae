import QtQuick
import QtQuick.Layouts
import Tessilor

// The six key figures of the week, each against the compared week, in
// columns of equal width. A positioner, not a layout: the tiles change with
// the week, and a Repeater's delegates straight in a Layout can be laid out
// after they are gone (Qt 6.4).
Grid {
    id: grid

    property var tiles: []
    property bool compact: false
    readonly property real tileWidth: columns > 0 ? Math.max(10, (width - columnSpacing * (columns - 1)) / columns) : width

    columnSpacing: compact ? 10 : 14
    rowSpacing: 14

    Repeater {
        model: grid.tiles

        NeuCard {
            required property var modelData
            width: grid.tileWidth
            topPadding: 16
            bottomPadding: 16
            leftPadding: grid.compact ? 12 : 18
            rightPadding: grid.compact ? 12 : 18

            StatsTile {
                width: parent.width
                tile: modelData
                compact: grid.compact
            }
        }
    }
}
