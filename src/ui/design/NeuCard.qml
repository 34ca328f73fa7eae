import QtQuick
import QtQuick.Templates as T
import Tessilor

// A raised card: its content padded by the insets (topPadding, leftPadding,
// bottomPadding, rightPadding, or padding for all four) on the card surface,
// lit from the top left.
T.Pane {
    id: control

    padding: 0
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    background: Item {
        SoftShadow {
            shapeWidth: parent.width
            shapeHeight: parent.height
            cornerRadius: 18
            radius: 10
            offsetX: 8
            offsetY: 8
            color: Hex.color("#A3AAB9", 0.45)
        }
        SoftShadow {
            shapeWidth: parent.width
            shapeHeight: parent.height
            cornerRadius: 18
            radius: 10
            offsetX: -8
            offsetY: -8
            color: Qt.rgba(1, 1, 1, 0.9)
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: NeuPalette.card
        }
    }
}
