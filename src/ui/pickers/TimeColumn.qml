import QtQuick
import Tessilor

// A column of the time picker: the values as 64 by 32 cells on a recessed
// strip, the selected one filled plum. It scrolls so that the selected value
// is centred when it is first shown, and not again after that. Up and Down
// pick the value above or below.
ListView {
    id: column

    // Ascending numbers.
    property var values: []
    property int selectedValue: -1
    property bool twoDigits: false
    property bool showFocus: true

    signal tapped(int value)

    implicitWidth: 64
    implicitHeight: 148
    clip: true
    spacing: 2
    model: values
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: true
    keyNavigationEnabled: false
    highlightFollowsCurrentItem: false
    currentIndex: -1

    function textOf(value) {
        return twoDigits ? String(value).padStart(2, "0") : String(value)
    }
    function step(by) {
        const index = values.indexOf(selectedValue)
        const next = index < 0 ? 0 : Math.max(0, Math.min(values.length - 1, index + by))
        tapped(values[next])
        positionViewAtIndex(values.indexOf(values[next]), ListView.Contain)
    }

    Keys.onUpPressed: step(-1)
    Keys.onDownPressed: step(1)

    Component.onCompleted: {
        forceLayout()
        positionViewAtIndex(values.indexOf(selectedValue), ListView.Center)
    }

    Rectangle {
        parent: column
        z: -1
        anchors.fill: parent
        radius: 10
        color: NeuPalette.base
        border.width: column.activeFocus && column.showFocus ? 1.5 : 0
        border.color: NeuPalette.plum
    }

    delegate: MouseArea {
        required property int modelData
        readonly property bool selected: modelData === column.selectedValue

        width: 64
        height: 32
        onClicked: column.tapped(modelData)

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
