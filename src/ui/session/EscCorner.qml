import QtQuick
import Tessilor

// The ring that fills while Esc is held to end the session early; an empty
// 44 × 44 place while no hold is under way.
Item {
    id: corner
    required property PresenterChrome chrome
    readonly property bool holding: chrome.escProgress > 0

    implicitWidth: 44
    implicitHeight: 44

    Item {
        id: ring
        anchors.fill: parent
        opacity: corner.holding ? 1 : 0
        scale: corner.holding ? 1 : 0.00001
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

        RingArc {
            anchors.fill: parent
            lineWidth: 4
            trackColour: Qt.rgba(1, 1, 1, 0.25)
            progress: corner.chrome.escProgress
        }
        Text {
            anchors.centerIn: parent
            text: String(corner.chrome.escSecondsLeft)
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 18
            font.weight: Font.Black
        }
    }
}
