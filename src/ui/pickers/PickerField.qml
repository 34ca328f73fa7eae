import QtQuick
import Tessilor
import QtQuick.Templates as T

// A button that looks like a one-line field: `text` on the left, a symbol on
// the right. Clicking it (or Space, Return or Down while it has the focus)
// toggles `open`; while `open` is true the popover shows `card` below it.
// `height` 48 or more is the large size class. Its implicit width holds the
// whole text; narrower, the text is elided before the symbol and shows whole
// on hover.
T.AbstractButton {
    id: field

    property string symbol
    property bool open: false
    // The popover's content, shown as it is (pickers bring their own card).
    property Component card
    readonly property bool large: height >= 48
    readonly property alias popover: popover

    implicitHeight: 40
    implicitWidth: leftPadding + label.implicitWidth + 6 + icon.implicitWidth + rightPadding
    leftPadding: large ? 14 : 10
    rightPadding: large ? 14 : 10
    topPadding: 0
    bottomPadding: 0
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 13

    onClicked: open = !open
    Keys.onReturnPressed: open = !open
    Keys.onEnterPressed: open = !open
    Keys.onDownPressed: open = true

    contentItem: Item {
        implicitHeight: label.implicitHeight

        ElidedText {
            id: label
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            // Whole at the field's own width; a field made narrower ends the
            // text in an ellipsis 6 short of the symbol rather than under it,
            // and shows it whole on hover.
            width: Math.max(0, Math.min(implicitWidth, parent.width - 6 - icon.width))
            text: field.text
            font: field.font
            color: field.enabled ? NeuPalette.ink : NeuPalette.faint
        }
        PickerSymbol {
            id: icon
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: field.symbol
            pointSize: 12
            lineWidth: 1.6
            color: NeuPalette.faint
        }
    }

    background: Rectangle {
        radius: field.large ? 12 : 10
        color: "white"
        border.width: 1
        border.color: NeuPalette.border
    }

    FocusRing {
        cornerRadius: field.large ? 12 : 10
    }

    TessilorPopover {
        id: popover
        open: field.open
        content: field.card
        onDismissed: field.open = false
    }
}
