import QtQuick
import Tessilor
import QtQuick.Templates as T

// The one popover of the shared controls. Placed inside the control that opens
// it, it covers that control and shows `content` in an undecorated popup below
// it (above when there is no room below) for as long as `open` is true. The
// content brings its own card. A click outside the popup or Esc closes it:
// then `dismissed` is emitted so the owner can clear its flag (and the flag is
// cleared here if the owner did not). Setting `open` to false closes it at once,
// and so does the control going (hidden, or taken out of its window).
Item {
    id: host

    property bool open: false
    // Built anew each time the popover opens and dropped when it closes.
    property Component content
    // Where keyboard focus goes back to when the popover closes with the focus in it.
    property Item focusReturn: parent
    readonly property bool shown: popup.opened
    readonly property Item contentItem: loader.item
    readonly property real gap: 6

    signal dismissed()

    anchors.fill: parent

    // Whether the control is still on screen to carry the popover.
    readonly property bool onScreen: visible && Window.window !== null

    onOpenChanged: open ? schedulePresentation() : popup.close()
    onOnScreenChanged: if (!onScreen) popup.close()
    Component.onCompleted: if (open) schedulePresentation()

    // Shown on the next turn of the event loop, and only if the control is
    // still in a window then.
    function schedulePresentation() {
        Qt.callLater(present)
    }

    function present() {
        if (!open || popup.visible || !host.parent || !host.onScreen)
            return
        popup.open()
    }

    function windowY(y) {
        return host.mapToItem(null, 0, y).y
    }

    T.Popup {
        id: popup

        parent: host
        modal: false
        dim: false
        focus: true
        padding: 0
        margins: 8
        // A press on the control itself is left to the control, which toggles the flag.
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        enter: null
        exit: null

        implicitWidth: loader.implicitWidth
        implicitHeight: loader.implicitHeight
        x: Math.round((host.width - width) / 2)
        y: {
            const below = host.height + host.gap
            const window = host.Window.window
            if (!window)
                return below
            const roomBelow = window.height - host.windowY(host.height) - host.gap - margins
            const roomAbove = host.windowY(0) - host.gap - margins
            return height > roomBelow && height <= roomAbove ? -height - host.gap : below
        }

        // The shadow a popover window casts, around the content's card.
        background: Item {
            SoftShadow {
                shapeWidth: parent.width
                shapeHeight: parent.height
                cornerRadius: 16
                radius: 14
                offsetY: 6
                color: Qt.rgba(0, 0, 0, 0.16)
            }
        }
        contentItem: Loader {
            id: loader
            focus: true
            active: popup.visible
            sourceComponent: host.content
        }

        // Whether the keyboard focus went into the popover while it was open.
        property bool hadFocus: false
        onActiveFocusChanged: if (activeFocus) hadFocus = true
        onAboutToShow: hadFocus = false
        onOpened: loader.forceActiveFocus(Qt.PopupFocusReason)
        onClosed: {
            if (hadFocus && host.focusReturn && host.focusReturn.activeFocusOnTab && host.focusReturn.visible)
                host.focusReturn.forceActiveFocus(Qt.PopupFocusReason)
            if (host.open) {
                host.dismissed()
                if (host.open)
                    host.open = false
            }
        }
    }
}
