import QtQuick
import Tessilor
import QtQuick.Templates as T

// A small inset well showing the current choice (or `displayText`, or "Choose")
// with a down chevron; clicking it opens the list picker of `options` in a
// popover. A pick emits `pick` with the option and closes the popover; the
// owner passes the new selection back in.
T.AbstractButton {
    id: well

    property var options: []
    property var selected
    property var label: (option) => String(option)
    // Shown instead of the selection when set (an empty text too).
    property var displayText: undefined
    property bool open: false
    readonly property alias popover: popover

    signal pick(var option)

    readonly property string shownText: {
        if (displayText !== undefined && displayText !== null)
            return String(displayText)
        if (selected !== undefined && selected !== null)
            return String(label(selected))
        return "Choose"
    }

    focusPolicy: Qt.StrongFocus
    implicitWidth: face.implicitWidth
    implicitHeight: face.implicitHeight
    padding: 0

    onClicked: open = !open
    Keys.onReturnPressed: open = !open
    Keys.onEnterPressed: open = !open
    Keys.onDownPressed: open = true

    contentItem: NeuWell {
        id: face
        // Only the face: a pane would take the clicks meant for the button.
        enabled: false
        topPadding: 4
        leftPadding: 10
        bottomPadding: 4
        rightPadding: 8

        // Whole at its own width; a well made narrower cuts the text before
        // the chevron and shows it whole on hover.
        Item {
            anchors.fill: parent
            implicitWidth: shown.implicitWidth + 6 + chevron.implicitWidth
            implicitHeight: Math.max(shown.implicitHeight, chevron.implicitHeight)

            ElidedText {
                id: shown
                objectName: "wellText"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(implicitWidth, parent.width - 6 - chevron.width))
                text: well.shownText
                font.pixelSize: 13
                font.bold: true
                color: NeuPalette.ink
            }
            PickerSymbol {
                id: chevron
                anchors.left: shown.right
                anchors.leftMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                pointSize: 9
                lineWidth: 1.8
                color: NeuPalette.faint
            }
        }
    }

    FocusRing {
        cornerRadius: 12
    }

    TessilorPopover {
        id: popover
        open: well.open
        onDismissed: well.open = false
        content: TessilorListPicker {
            options: well.options
            selected: well.selected
            label: well.label
            onPick: (option) => {
                well.pick(option)
                well.open = false
            }
        }
    }
}
