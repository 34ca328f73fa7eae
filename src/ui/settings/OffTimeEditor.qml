import QtQuick
import Tessilor

// The off-time blocks: seven day toggles, a start and an end time and a
// remove button per block, and an add button. It works on its own copy of
// the list, taken when it opens, and hands the whole list on after each change.
Rectangle {
    id: editor

    property var blocks: []
    signal changed(var list)

    property var working: []
    Component.onCompleted: working = JSON.parse(JSON.stringify(blocks))

    // Monday first, as the row reads; 1 = Sunday … 7 = Saturday.
    readonly property var dayOrder: [2, 3, 4, 5, 6, 7, 1]
    readonly property var letters: ["", "S", "M", "T", "W", "T", "F", "S"]

    function edit(change) {
        const copy = JSON.parse(JSON.stringify(working))
        change(copy)
        working = copy
        changed(copy)
    }

    radius: 10
    color: NeuPalette.base
    implicitHeight: stack.implicitHeight + 20

    Column {
        id: stack
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 8

        Repeater {
            model: editor.working.length
            Column {
                id: blockRow
                required property int index
                readonly property var block: editor.working[index] || ({ weekdays: [], start: "", end: "" })
                objectName: "offTimeRow" + index
                width: stack.width
                spacing: 4

                Row {
                    spacing: 5

                    Repeater {
                        model: editor.dayOrder
                        DayToggle {
                            required property int modelData
                            objectName: "day" + modelData
                            anchors.verticalCenter: parent.verticalCenter
                            text: editor.letters[modelData]
                            selected: blockRow.block.weekdays.indexOf(modelData) >= 0
                            onClicked: editor.edit((list) => {
                                const days = list[blockRow.index].weekdays
                                if (days.indexOf(modelData) >= 0)
                                    list[blockRow.index].weekdays = days.filter((d) => d !== modelData)
                                else
                                    days.push(modelData)
                            })
                        }
                    }
                    ClockTextField {
                        id: startField
                        objectName: "start" + blockRow.index
                        anchors.verticalCenter: parent.verticalCenter
                        stored: blockRow.block.start
                        onCommit: (time) => editor.edit((list) => list[blockRow.index].start = time)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "to"
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: NeuPalette.muted
                    }
                    ClockTextField {
                        id: endField
                        objectName: "end" + blockRow.index
                        anchors.verticalCenter: parent.verticalCenter
                        stored: blockRow.block.end
                        onCommit: (time) => editor.edit((list) => list[blockRow.index].end = time)
                    }
                    PickerTextButton {
                        objectName: "remove"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\u00D7"
                        color: NeuPalette.faint
                        Accessible.name: "Remove block"
                        onClicked: editor.edit((list) => list.splice(blockRow.index, 1))
                    }
                }
                // What is wrong with a time typed here, under its row.
                Text {
                    objectName: "offTimeProblem"
                    width: parent.width
                    visible: text !== ""
                    text: startField.problem !== "" ? startField.problem : endField.problem
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: NeuPalette.danger
                }
            }
        }

        PickerTextButton {
            objectName: "addOffTime"
            text: "+ Off-time block"
            color: NeuPalette.plum
            onClicked: editor.edit((list) => list.push({ weekdays: [], start: "", end: "" }))
        }
    }
}
