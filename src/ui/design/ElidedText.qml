import QtQuick
import QtQuick.Controls
import Tessilor

// One line of plain text, cut at its end when its column is too narrow; while
// it is cut, the whole text shows when the pointer rests on it.
Text {
    id: label

    textFormat: Text.PlainText
    elide: Text.ElideRight
    maximumLineCount: 1

    HoverHandler {
        id: hover
        enabled: label.truncated
    }
    ToolTip.visible: label.truncated && hover.hovered
    ToolTip.delay: 500
    ToolTip.text: label.text
}
