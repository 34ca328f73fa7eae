import QtQuick
import Tessilor

// The floating timer panel's content: the timer card with 40 px around it,
// dimmed while a session dialog is open. A click does not give the panel the
// focus; keys typed while it holds the focus for the dims go nowhere.
// Dragging its background moves the panel.
Item {
    id: panel
    required property TimerCardModel model
    required property PresenterChrome chrome
    // The free area's height: the card keeps within it, margin included.
    property real room: Infinity

    implicitWidth: card.implicitWidth + 80
    implicitHeight: card.implicitHeight + 80
    focus: true
    Keys.onPressed: (event) => { event.accepted = true }

    DragHandler {
        target: null
        onActiveChanged: if (active) panel.Window.window.startSystemMove()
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
