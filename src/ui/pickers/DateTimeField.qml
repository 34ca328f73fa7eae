import QtQuick
import Tessilor

// A date field and a 118-wide time field side by side on one date: the
// calendar changes the day and keeps the time, the time picker the reverse.
// Both report through `edited`; the owner writes the value back into `date`.
Item {
    id: row

    property date date
    readonly property alias dateField: dateField
    readonly property alias timeField: timeField

    signal edited(date value)

    implicitWidth: dateField.implicitWidth + 8 + 118
    implicitHeight: 40

    DateField {
        id: dateField
        anchors.left: parent.left
        anchors.right: timeField.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        height: row.height
        date: row.date
        onEdited: (value) => row.edited(value)
    }
    TimeField {
        id: timeField
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 118
        height: row.height
        date: row.date
        onEdited: (value) => row.edited(value)
    }
}
