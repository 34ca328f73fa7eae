import QtQuick
import QtQuick.Templates as T
import Tessilor

// The week: seven day columns over 24 hour rows of 44 points, each
// occurrence a block placed by its start and length, reminders pinned at
// their due times, Sundays hatched in Sabbath mode. Reads a CalendarModel;
// clicks go back to it.
GridCard {
    id: grid

    property CalendarModel calendar
    readonly property int startHour: calendar ? calendar.startHour : 7
    readonly property real gutter: 60
    readonly property real dayWidth: (width - gutter) / 7
    readonly property alias body: body
    // A still picture: no scrolling, the start hour's row at the top.
    readonly property bool snapshot: ViewEnvironment.isSnapshot

    function scrollToStart() {
        body.contentY = snapshot ? startHour * 44
                                 : Math.max(0, Math.min(startHour * 44, body.contentHeight - body.height))
    }
    onSnapshotChanged: scrollToStart()
    onStartHourChanged: scrollToStart()
    Component.onCompleted: scrollToStart()
    onHeightChanged: scrollToStart()

    Row {
        id: header
        x: grid.gutter
        height: 44
        Repeater {
            model: grid.calendar ? grid.calendar.weekDays : null
            Item {
                width: grid.dayWidth
                height: 44
                Text {
                    objectName: "dayHeader"
                    anchors.centerIn: parent
                    text: model.label
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: model.isToday ? Font.Black : Font.DemiBold
                    color: model.isToday ? NeuPalette.plum : NeuPalette.inkSecondary
                }
            }
        }
    }
    Rectangle {
        y: 43
        width: grid.width
        height: 1
        color: NeuPalette.rule
    }

    Flickable {
        id: body
        objectName: "weekBody"
        y: 44
        width: grid.width
        height: grid.height - 44
        contentWidth: width
        contentHeight: 1056
        interactive: !grid.snapshot
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: hours
            width: grid.gutter
            Repeater {
                model: grid.calendar ? grid.calendar.hourLabels : []
                Item {
                    width: grid.gutter
                    height: 44
                    Rectangle { width: parent.width; height: 1; color: NeuPalette.rule }
                    Text {
                        x: 6
                        y: 2
                        text: modelData
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        color: NeuPalette.faint
                    }
                }
            }
        }

        Item {
            id: dayArea
            x: grid.gutter
            width: grid.width - grid.gutter
            height: 1056

            Repeater {
                model: 24
                Rectangle { y: index * 44; width: dayArea.width; height: 1; color: NeuPalette.rule }
            }
            Repeater {
                model: 7
                Rectangle {
                    x: (index + 1) * grid.dayWidth - 1
                    width: 1
                    height: 1056
                    color: Hex.color("#EEF0F4")
                }
            }

            Repeater {
                // Made once the grid has its width, so hundreds of blocks are
                // not laid out again when the page's layout sizes it. The
                // rows stay from week to week: a step changes what they say.
                model: grid.width > 0 ? grid.calendar.weekDays : null

                Item {
                    id: day
                    readonly property int dayIndex: index
                    readonly property bool hatched: model.hatched
                    readonly property string restNote: model.restNote
                    x: grid.dayWidth * index + 4
                    width: grid.dayWidth - 8
                    height: 1056

                    // A hatch paints on a canvas, slowly: made only where shown.
                    Loader {
                        active: day.hatched
                        anchors.fill: parent
                        sourceComponent: HatchedRect {}
                    }
                    Column {
                        visible: day.hatched
                        y: grid.startHour * 44 + 8
                        width: parent.width
                        spacing: 1
                        Repeater {
                            model: ["Sabbath mode", day.restNote]
                            Text {
                                objectName: "sabbathLabel"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: modelData
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                font.weight: Font.Bold
                                color: NeuPalette.plum
                            }
                        }
                    }
                    MouseArea {
                        objectName: "emptyPlace"
                        anchors.fill: parent
                        onClicked: (mouse) => grid.calendar.openNewSessionAt(day.dayIndex, mouse.y)
                    }
                    Repeater {
                        model: grid.calendar.weekBlocks(day.dayIndex)
                        WeekBlock {
                            z: model.stack
                            y: model.top
                            width: day.width
                            height: model.height
                            title: model.title
                            time: model.time
                            twoLines: model.twoLines
                            onClicked: grid.calendar.openOccurrence(model.key)
                        }
                    }
                    Repeater {
                        model: grid.calendar.weekPins(day.dayIndex)
                        ReminderPin {
                            z: 2000 // over every block (stacked by their tops)
                            y: model.top
                            width: day.width
                            text: model.text
                            colour: model.colour
                        }
                    }
                }
            }
        }
    }
}
