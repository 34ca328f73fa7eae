import QtQuick
import QtQuick.Templates as T
import Tessilor

// Six weeks, Monday first, around the month of the calendar's focus date:
// up to three sessions and two reminders a day, as many of them as fit whole
// in the cell, and a count of the rest. A session chip opens it; anywhere
// else in a cell shows that day's week.
GridCard {
    id: grid

    property CalendarModel calendar
    readonly property real cellWidth: width / 7
    readonly property real rowHeight: (height - 44) / 6
    // The heights of a session chip, a reminder chip (its pin may come from
    // a taller font) and the overflow line, as the cells draw them.
    readonly property real chipHeight: chipMeasure.implicitHeight + 4
    readonly property real pinHeight: pinMeasure.implicitHeight + 4
    readonly property real moreHeight: moreMeasure.implicitHeight

    Text {
        id: chipMeasure
        visible: false
        text: "9:00 AM"
        font.pixelSize: 10
        font.weight: Font.Bold
    }
    Text {
        id: pinMeasure
        visible: false
        text: "\u{1F4CC} A"
        font.pixelSize: 10
        font.weight: Font.Bold
    }
    Text {
        id: moreMeasure
        visible: false
        text: "+1 more"
        font.pixelSize: 10
    }

    Row {
        height: 44
        Repeater {
            model: ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
            Item {
                width: grid.cellWidth
                height: 44
                Text {
                    anchors.centerIn: parent
                    text: modelData
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: NeuPalette.inkSecondary
                }
            }
        }
    }

    Repeater {
        model: 7
        Rectangle { y: 43 + index * grid.rowHeight; width: grid.width; height: 1; color: NeuPalette.rule }
    }

    Repeater {
        // The 42 cells stay from month to month: a step changes what they say.
        model: grid.calendar ? grid.calendar.monthRows : null

        Item {
            id: cell
            readonly property var cellData: model
            readonly property int cellIndex: index
            // The listed chips, sessions first, that fit whole under the day
            // number with the overflow line when anything is left out.
            readonly property int listed: cellData.chipTexts.length + cellData.pins.length
            readonly property int fits: {
                const room = height - 12 - dayNumber.implicitHeight
                const sessions = cellData.chipTexts.length
                for (let shown = listed; shown > 0; --shown) {
                    let need = 0
                    for (let i = 0; i < shown; ++i)
                        need += 4 + (i < sessions ? grid.chipHeight : grid.pinHeight)
                    if (listed - shown + cellData.beyond > 0)
                        need += 4 + grid.moreHeight
                    if (need <= room)
                        return shown
                }
                return 0
            }
            readonly property int more: listed - fits + cellData.beyond
            x: (index % 7) * grid.cellWidth
            y: 44 + Math.floor(index / 7) * grid.rowHeight
            width: grid.cellWidth
            height: grid.rowHeight - 1
            clip: true

            Item {
                anchors.fill: parent
                opacity: cell.cellData.inMonth ? 1 : 0.55

                // A hatch paints on a canvas, slowly: made only where shown.
                Loader {
                    active: cell.cellData.hatched
                    anchors.fill: parent
                    anchors.margins: 2
                    sourceComponent: HatchedRect {}
                }
                MouseArea {
                    objectName: "dayCell"
                    anchors.fill: parent
                    onClicked: grid.calendar.showDay(cell.cellIndex)
                }
                Column {
                    x: 6
                    y: 6
                    width: parent.width - 12
                    spacing: 4
                    Text {
                        id: dayNumber
                        text: cell.cellData.day
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: cell.cellData.isToday ? Font.Black : Font.DemiBold
                        color: cell.cellData.isToday ? NeuPalette.plum
                             : cell.cellData.inMonth ? NeuPalette.inkSecondary : NeuPalette.faint
                    }
                    Repeater {
                        // Texts only: a chip that reads the same next month is kept.
                        model: cell.cellData.chipTexts
                        T.AbstractButton {
                            id: chip
                            objectName: "occurrenceChip"
                            visible: index < cell.fits
                            width: parent.width
                            implicitHeight: chipText.implicitHeight + 4
                            focusPolicy: Qt.StrongFocus
                            onClicked: grid.calendar.openOccurrence(cell.cellData.chipKeys[index])
                            Keys.onReturnPressed: clicked()
                            background: Rectangle {
                                radius: 5
                                color: NeuPalette.plum
                                FocusRing { control: chip; cornerRadius: 5 }
                            }
                            contentItem: Text {
                                id: chipText
                                leftPadding: 6
                                rightPadding: 6
                                text: modelData
                                textFormat: Text.PlainText
                                font.pixelSize: 10
                                font.weight: Font.Bold
                                color: "white"
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                    Repeater {
                        model: cell.cellData.pins
                        Rectangle {
                            objectName: "reminderChip"
                            visible: cell.cellData.chipTexts.length + index < cell.fits
                            width: parent.width
                            height: pinText.implicitHeight + 4
                            radius: 5
                            color: "white"
                            clip: true
                            Rectangle { width: 3; height: parent.height; color: Hex.color(modelData.colour) }
                            Text {
                                id: pinText
                                x: 6
                                y: 2
                                width: parent.width - 12
                                text: modelData.text
                                textFormat: Text.PlainText
                                font.pixelSize: 10
                                font.weight: Font.Bold
                                color: NeuPalette.inkSecondary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                    Text {
                        objectName: "moreLine"
                        visible: cell.more > 0
                        text: "+" + cell.more + " more"
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        color: NeuPalette.muted
                    }
                }
            }
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: Hex.color("#EEF0F4")
            }
        }
    }
}
