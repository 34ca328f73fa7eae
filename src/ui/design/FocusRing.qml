import QtQuick
import Tessilor

// Shows which control has the keyboard focus after Tab: a plum outline just
// outside the control's shape. Mouse clicks never show it.
Rectangle {
    property Item control: parent
    property real cornerRadius: 10

    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: NeuPalette.plum
    visible: control && control.visualFocus === true
}
