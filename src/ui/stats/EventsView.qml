import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tessilor

// The event log as a table, newest first, a page at a time, of every kind or
// of one; it keeps itself current while shown.
Rectangle {
    id: view

    property QtObject services
    readonly property alias model: events

    color: NeuPalette.base

    EventsModel {
        id: events
        services: view.services
    }

    // The time column holds the widest time the locale writes, and a gap.
    readonly property real timeWidth: {
        let widest = 0
        for (const time of events.widestTimes)
            widest = Math.max(widest, timeMetrics.advanceWidth(time))
        return Math.ceil(widest) + 12
    }
    FontMetrics {
        id: timeMetrics
        font.pixelSize: 12
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 8

            Text {
                text: "Kind"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: NeuPalette.muted
            }
            ValueWell {
                id: kindWell
                objectName: "kindFilter"
                Accessible.name: "Kind"
                options: [""].concat(events.kinds)
                selected: events.kind
                label: (kind) => kind === "" ? "Every kind" : kind
                onPick: (kind) => events.kind = kind
            }
            Item { Layout.fillWidth: true }
            NeuButton {
                objectName: "newerPage"
                text: "Newer"
                kind: ButtonKind.Secondary
                implicitHeight: 30
                enabled: events.hasNewer
                onClicked: events.newerPage()
            }
            NeuButton {
                objectName: "olderPage"
                text: "Older"
                kind: ButtonKind.Secondary
                implicitHeight: 30
                enabled: events.hasOlder
                onClicked: events.olderPage()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 24
            color: NeuPalette.card
            Row {
                anchors.fill: parent
                anchors.leftMargin: 8
                EventsCell { width: view.timeWidth; text: "Time"; font.bold: true }
                EventsCell { width: 150; text: "Kind"; font.bold: true }
                EventsCell { width: parent.width - view.timeWidth - 150; text: "Detail"; font.bold: true }
            }
        }

        ListView {
            id: table
            objectName: "eventsTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: events.rows
            boundsBehavior: Flickable.StopAtBounds
            reuseItems: true
            ScrollBar.vertical: ScrollBar {}

            delegate: Row {
                required property var modelData
                x: 8
                width: table.width - 8
                height: 22
                EventsCell { objectName: "eventTime"; width: view.timeWidth; text: modelData.time }
                EventsCell { width: 150; text: modelData.kind }
                EventsCell { objectName: "eventDetail"; width: parent.width - view.timeWidth - 150; text: modelData.detail }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8

            Text {
                text: "Updates live"
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: NeuPalette.muted
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "eventsCount"
                text: events.countText
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: NeuPalette.muted
            }
        }
    }
}
