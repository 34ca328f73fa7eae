import QtQuick
import Tessilor

// The floating timer panel's content: the timer card with 40 px around it,
// dimmed while a session dialog is open. The panel never takes the focus.
// Dragging its background moves the panel.
Item {
    id: panel
    required property TimerCardModel model
    required property PresenterChrome chrome
    // The free area's height: the card keeps within it, margin included.
    property real room: Infinity

    implicitWidth: card.implicitWidth + 80
    implicitHeight: card.implicitHeight + 80
    // Were it focused all the same, what is typed goes nowhere.
    focus: true
    Keys.onPressed: (event) => { event.accepted = true }

    // The window follows the drag (PanelDrag), only while the button is down.
    DragHandler {
        objectName: "panelDrag"
        target: null
    }

    TimerCard {
        id: card
        x: 40
        y: 40
        model: panel.model
        chrome: panel.chrome
        maxHeight: panel.room - 80
        opacity: panel.chrome.dialogOpen ? 0.7 : 1
    }
}
