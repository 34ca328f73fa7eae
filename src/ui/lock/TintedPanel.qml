import QtQuick
import Tessilor

// A tinted, rounded panel with a thin border around its content.
Rectangle {
    id: panel

    property color fill: NeuPalette.plumTint
    property color border_: NeuPalette.plumLine
    property real topPadding: 16
    property real sidePadding: 18
    property real bottomPadding: 16
    default property alias content: holder.data
    readonly property real contentWidth: width - 2 * sidePadding

    implicitHeight: holder.childrenRect.height + topPadding + bottomPadding
    color: fill
    border.color: border_
    border.width: 1

    Item {
        id: holder
        x: panel.sidePadding
        y: panel.topPadding
        width: panel.contentWidth
        height: childrenRect.height
    }
}
