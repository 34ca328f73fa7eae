import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tessilor

// One unit as a 40-point tile: plum and ringed when current, brick red when
// done, light grey otherwise; the unit's full label is its tooltip.
T.AbstractButton {
    id: control

    property var tile: ({})
    readonly property int state_: tile.state || 0

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.name: control.tile.label || ""
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 10
            opacity: control.state_ === 1 ? 0.85 : 1.0
            color: control.state_ === 2 ? NeuPalette.plum : control.state_ === 1 ? NeuPalette.danger : NeuPalette.rule
        }
        Rectangle {
            visible: control.state_ === 2
            anchors.fill: parent
            anchors.margins: -2
            radius: 12
            color: "transparent"
            border.width: 2
            border.color: "white"
        }
        Rectangle {
            visible: control.state_ === 2
            anchors.fill: parent
            anchors.margins: -4
            radius: 14
            color: "transparent"
            border.width: 2
            border.color: NeuPalette.plum
        }
        FocusRing { control: control; cornerRadius: 10 }
    }
    contentItem: Text {
        text: control.tile.text || ""
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.weight: Font.Black
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 8
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: control.state_ === 1 ? 0.85 : 1.0
        color: control.state_ === 0 ? NeuPalette.muted : "white"
        leftPadding: 2
        rightPadding: 2
    }

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    ToolTip.text: control.tile.label || ""
}
