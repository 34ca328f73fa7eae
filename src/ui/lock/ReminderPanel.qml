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
    fill: NeuPalette.plumTint
    border_: NeuPalette.plumLine

    ColumnLayout {
        width: panel.contentWidth
        spacing: 10

        Text {
            objectName: "reminderTitle"
            Layout.fillWidth: true
            text: ("Due within " + CountText.counted(panel.windowHours, "hour") + " · acknowledge to continue").toUpperCase()
            wrapMode: Text.Wrap
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 1.3
            color: NeuPalette.plum
        }
        Column {
            Layout.fillWidth: true
            spacing: 10
            visible: children.length > 1
            Repeater {
                model: panel.rows
                delegate: Item {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "reminderRow" + index
                    width: parent.width
                    implicitHeight: line.implicitHeight

                    RowLayout {
                        id: line
                        width: parent.width
                        spacing: 12

                        Text {
                            objectName: "box"
                            Layout.preferredWidth: 18
                            text: row.modelData.acknowledged ? "☑" : "☐"
                            font.pixelSize: 18
                            color: row.modelData.acknowledged ? NeuPalette.plum : NeuPalette.muted
                        }
                        Rectangle {
                            objectName: "dot"
                            width: 8
                            height: 8
                            radius: 4
                            color: Hex.color(row.modelData.colour)
                        }
                        Row {
                            Layout.fillWidth: true
                            clip: true
                            Text {
                                text: row.modelData.name
                                textFormat: Text.PlainText
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: NeuPalette.ink
                            }
                            Text {
                                width: Math.max(0, parent.width - x)
                                objectName: "title"
                            // A reminder without a category or short name has no name before its title.
                            text: (row.modelData.name === "" ? "" : " · ") + row.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 15
                                color: NeuPalette.ink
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
                                color: NeuPalette.inkSecondary
                            }
                            Text {
                                anchors.right: parent.right
                                text: row.modelData.dueLabel
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: NeuPalette.danger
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
}
