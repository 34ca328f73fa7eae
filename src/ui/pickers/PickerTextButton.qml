import QtQuick
import Tessilor
import QtQuick.Templates as T

// A text-only button of the pickers ("Today", "Done", the time presets).
T.AbstractButton {
    id: button

    property color color: NeuPalette.muted

    focusPolicy: Qt.TabFocus
    font.pixelSize: 13
    font.bold: true
    padding: 2
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        font: button.font
        color: button.color
        opacity: button.pressed ? 0.6 : 1
    }
    FocusRing {
        cornerRadius: 4
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
