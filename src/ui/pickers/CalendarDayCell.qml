import QtQuick
import Tessilor
import QtQuick.Templates as T

// One day of the month calendar: its number in a 36-point circle, filled plum
// when selected, ringed when it is today (and not selected), greyed when it
// belongs to a neighbouring month. The circle is the hit area.
T.AbstractButton {
    id: dayCell

    // A cell of PickerCalendar.monthGrid: day, number, inMonth, selected, today.
    property var cell
    property bool focusRing: false
    readonly property bool selected: cell.selected === true

    implicitWidth: 36
    implicitHeight: 36
    focusPolicy: Qt.NoFocus
    text: String(cell.number)

    contentItem: Text {
        text: dayCell.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 14
        font.bold: dayCell.selected
        color: dayCell.selected ? "white" : dayCell.cell.inMonth ? NeuPalette.ink : "#C4C8D0"
    }
    background: Rectangle {
        radius: width / 2
        color: dayCell.selected ? NeuPalette.plum : "transparent"
        border.width: dayCell.cell.today && !dayCell.selected ? 1.5 : 0
        border.color: NeuPalette.plum

        // Where the keyboard is: around the selected day.
        Rectangle {
            visible: dayCell.selected && dayCell.focusRing
            anchors.fill: parent
            anchors.margins: -3
            radius: width / 2
            color: "transparent"
            border.width: 1.5
            border.color: NeuPalette.plum
        }
    }

    // Only the circle takes clicks.
    containmentMask: QtObject {
        function contains(point: point): bool {
            const dx = point.x - dayCell.width / 2
            const dy = point.y - dayCell.height / 2
            return dx * dx + dy * dy <= dayCell.width * dayCell.width / 4
        }
    }
}
