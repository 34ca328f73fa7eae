import QtQuick
import Tessilor
import QtQuick.Templates as T

// One value out of a short list, on a picker card: a row per option, the
// selected one filled plum and ticked. Clicking a row (or Space or Return on
// it; Up and Down move between rows) emits `pick` with its option and nothing
// else: the owner changes the selection and closes the popover.
PickerCard {
    id: picker

    // Distinct options, shown in this order; compared with `selected` by ===.
    property var options: []
    // The current choice; undefined or null is none.
    property var selected
    // The text of an option.
    property var label: (option) => String(option)

    // Set once the arrow keys are used: only then the current row shows the focus.
    property bool keyboardUsed: false

    signal pick(var option)

    readonly property real listHeight: Math.min(list.contentHeight, 34 * options.length, 340)

    function isSelected(option) {
        return selected !== undefined && selected !== null && option === selected
    }

    contentItem: ListView {
        id: list
        objectName: "options"
        implicitWidth: Math.max(180, widestRow)
        implicitHeight: picker.listHeight
        clip: true
        spacing: 2
        model: picker.options
        boundsBehavior: Flickable.StopAtBounds
        focus: true
        keyNavigationEnabled: true
        currentIndex: picker.options.findIndex((option) => picker.isSelected(option))
        highlightFollowsCurrentItem: false

        // The widest row decides the card's width, so no text is cut (measured
        // bold, with the padding, the least space and the tick).
        Column {
            id: widest
            visible: false
            Repeater {
                model: picker.options
                Text {
                    required property var modelData
                    text: String(picker.label(modelData))
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.bold: true
                }
            }
        }
        readonly property real widestRow: 12 + widest.implicitWidth + 12 + 11 + 12

        delegate: T.AbstractButton {
            id: row

            required property var modelData
            required property int index
            readonly property bool chosen: picker.isSelected(modelData)
            readonly property bool current: ListView.isCurrentItem && list.activeFocus && picker.keyboardUsed

            width: list.width
            height: 32
            leftPadding: 12
            rightPadding: 12
            focusPolicy: Qt.NoFocus
            text: String(picker.label(modelData))
            onClicked: picker.pick(modelData)

            contentItem: Item {
                Text {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.text
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    font.pixelSize: 13
                    font.bold: row.chosen
                    color: row.chosen ? "white" : NeuPalette.ink
                }
                PickerSymbol {
                    visible: row.chosen
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark"
                    pointSize: 11
                    lineWidth: 2
                    color: "white"
                }
            }
            background: Rectangle {
                radius: 8
                color: row.chosen ? NeuPalette.plum : "transparent"
                border.width: row.current ? 1.5 : 0
                border.color: row.chosen ? "white" : NeuPalette.plum
            }
        }

        Keys.onPressed: (event) => {
            picker.keyboardUsed = true
            event.accepted = false
        }
        Keys.onSpacePressed: if (currentIndex >= 0) picker.pick(picker.options[currentIndex])
        Keys.onReturnPressed: if (currentIndex >= 0) picker.pick(picker.options[currentIndex])
        Keys.onEnterPressed: if (currentIndex >= 0) picker.pick(picker.options[currentIndex])
    }
}
