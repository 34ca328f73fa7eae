import QtQuick
import QtQuick.Templates as T
import Tessilor

// A column of the time picker: the values as 64 by 32 cells on a recessed
// strip, the selected one filled plum. It scrolls so that the selected value
// is centred when it is first shown, and not again after that. Up and Down
// pick the value above or below.
T.Control {
    id: column

    // Ascending numbers.
    property var values: []
    property int selectedValue: -1
    property bool twoDigits: false
    // Set once the arrow keys are used, so the focus shows after a keyboard opening too.
    property bool usedKeys: false

    signal tapped(int value)

    implicitWidth: 64
    implicitHeight: 148
    focusPolicy: Qt.TabFocus
    padding: 0

    function textOf(value) {
        return twoDigits ? String(value).padStart(2, "0") : String(value)
    }
    function positionViewAtIndex(index, mode) {
        list.positionViewAtIndex(index, mode)
    }
    function step(by) {
        usedKeys = true
        const index = values.indexOf(selectedValue)
        const next = index < 0 ? 0 : Math.max(0, Math.min(values.length - 1, index + by))
        tapped(values[next])
        list.positionViewAtIndex(next, ListView.Contain)
    }

    Keys.onUpPressed: step(-1)
    Keys.onDownPressed: step(1)

    background: Rectangle {
        radius: 10
        color: NeuPalette.base
        border.width: column.visualFocus || (column.activeFocus && column.usedKeys) ? 1.5 : 0
        border.color: NeuPalette.plum
    }

    contentItem: ListView {
        id: list
        clip: true
        spacing: 2
        model: column.values
        boundsBehavior: Flickable.StopAtBounds
        interactive: true
        currentIndex: -1

        // Centred once, when the list first has its rows and its height: in a
        // popover it is made before the popup gives it a size.
        property bool centred: false
        function centreOnce() {
            if (centred || height <= 0 || count === 0)
                return
            centred = true
            forceLayout()
            positionViewAtIndex(column.values.indexOf(column.selectedValue), ListView.Center)
        }
        Component.onCompleted: centreOnce()
        onHeightChanged: centreOnce()
        onCountChanged: centreOnce()

        delegate: MouseArea {
            required property int modelData
            readonly property bool selected: modelData === column.selectedValue

            width: 64
            height: 32
            // A click takes the keyboard to this column, so Up and Down
            // go on from the value picked.
            onClicked: {
                column.forceActiveFocus(Qt.MouseFocusReason)
                column.tapped(modelData)
            }

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: parent.selected ? NeuPalette.plum : "transparent"
            }
            Text {
                anchors.centerIn: parent
                text: column.textOf(parent.modelData)
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: parent.selected ? Font.Black : Font.Normal
                color: parent.selected ? "white" : NeuPalette.ink
            }
        }
    }
}
