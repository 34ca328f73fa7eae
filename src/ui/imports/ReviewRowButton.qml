import QtQuick
import QtQuick.Templates as T
import Tessilor

// A table row that is one button over its whole rectangle.
T.AbstractButton {
    id: button

    focusPolicy: Qt.StrongFocus
    topPadding: 8
    bottomPadding: 8
    leftPadding: 12
    rightPadding: 12
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Rectangle {
        radius: 10
        color: button.hovered ? NeuPalette.base : "transparent"
        FocusRing { control: button }
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
