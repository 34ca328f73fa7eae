import QtQuick
import QtQuick.Templates as T
import Tessilor

// A button drawn as a small inset well with one bold line.
T.AbstractButton {
    id: button

    focusPolicy: Qt.StrongFocus
    implicitWidth: well.implicitWidth
    implicitHeight: well.implicitHeight

    NeuWell {
        id: well
        anchors.fill: parent
        // Only the face: a pane would take the clicks meant for the button.
        enabled: false
        topPadding: 4
        bottomPadding: 4
        leftPadding: 10
        rightPadding: 10
        contentItem: Text {
            text: button.text
            textFormat: Text.PlainText
            maximumLineCount: 1
            font.pixelSize: 13
            font.bold: true
            color: NeuPalette.ink
        }
    }
    FocusRing { cornerRadius: 8 }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
