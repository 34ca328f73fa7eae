import QtQuick
import QtQuick.Window
import Tessilor

// One lock window, covering one screen; only the key screen's shows the card.
Window {
    id: window

    required property OverlayModel model
    required property bool takesKeyboardFocus
    required property size screenSize
    // Set when the lock goes: the content fades out before the window closes.
    property bool fading: false

    width: screenSize.width
    height: screenSize.height
    color: model.opaque ? "#000000" : "transparent"
    title: "Tessilor"

    OverlayView {
        anchors.fill: parent
        model: window.model
        showsCard: window.takesKeyboardFocus
        screenSize: window.screenSize
        opacity: window.fading ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 250 } }
    }
}
