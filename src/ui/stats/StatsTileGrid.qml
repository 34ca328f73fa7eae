import QtQuick
import QtQuick.Layouts
import Tessilor

// The six key figures of the week, each against the compared week.
GridLayout {
    id: grid

    property var tiles: []
    property bool compact: false

    columnSpacing: compact ? 10 : 14
    rowSpacing: 14

    Repeater {
        model: grid.tiles

        NeuCard {
            required property var modelData
            Layout.fillWidth: true
            Layout.minimumWidth: 10
            Layout.preferredWidth: 1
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
