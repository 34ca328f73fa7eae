import QtQuick
import QtQuick.Layouts
import Tessilor

// The reminders whose window has opened: each must be ticked before the
// question can be answered.
TintedPanel {
    id: panel

    property var rows: []
    property int windowHours: 0
    signal acknowledge(string id)

    radius: 14
    fill: "#f7f5f9"
    border_: "#e9e3ee"

    ColumnLayout {
        width: panel.contentWidth
        spacing: 10

        Text {
            Layout.fillWidth: true
            text: ("Due within " + panel.windowHours + " hours · acknowledge to continue").toUpperCase()
            wrapMode: Text.Wrap
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 1.3
            color: "#5b3a6e"
        }
        Repeater {
            model: panel.rows
            delegate: Item {
                id: row
                required property var modelData
                Layout.fillWidth: true
                implicitHeight: line.implicitHeight

                RowLayout {
                    id: line
                    width: parent.width
                    spacing: 12

                    Text {
                        Layout.preferredWidth: 18
                        text: row.modelData.acknowledged ? "☑" : "☐"
                        font.pixelSize: 18
                        color: row.modelData.acknowledged ? "#5b3a6e" : "#6b7280"
                    }
                    Rectangle {
                        width: 8
                        height: 8
                        radius: 4
                        color: LockCard.colour(row.modelData.colour)
                    }
                    Row {
                        Layout.fillWidth: true
                        clip: true
                        Text {
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: "#1c1c1e"
                        }
                        Text {
                            width: Math.max(0, parent.width - x)
                            text: " · " + row.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 15
                            color: "#1c1c1e"
                        }
                    }
                    Item { Layout.minimumWidth: 12; Layout.preferredWidth: 12 }
                    Column {
                        spacing: 2
                        Text {
                            anchors.right: parent.right
                            text: row.modelData.date
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: "#374151"
                        }
                        Text {
                            anchors.right: parent.right
                            text: row.modelData.dueLabel
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: "#ba4949"
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !row.modelData.acknowledged
                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: panel.acknowledge(row.modelData.id)
                }
            }
        }
    }
}
