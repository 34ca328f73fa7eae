import QtQuick
import QtQuick.Templates as T
import Tessilor

// A pressed-in well around one line of content, padded by the insets. Texts
// inside are single lines (give them maximumLineCount 1 and an elide).
T.Pane {
    id: control

    padding: 0
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    background: Rectangle {
        radius: 12
        color: NeuPalette.base

        WellShading {
            anchors.fill: parent
            cornerRadius: 12
        }
    }
}
