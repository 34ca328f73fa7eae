import QtQuick
import QtQuick.Layouts
import Tessilor

// The other reminders due within the next days, under a thin rule.
Item {
    id: list

    property var rows: []
    property int days: 0

    implicitHeight: column.implicitHeight + 20

    Rectangle {
        width: parent.width
        height: 1
        color: QuizPalette.rule
    }
    ColumnLayout {
        id: column
        y: 20
        width: parent.width
        spacing: 10

        Text {
            text: ("Coming up in the next " + CountText.counted(list.days, "day")).toUpperCase()
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 1.3
            color: NeuPalette.faint
        }
        Column {
            Layout.fillWidth: true
            spacing: 10
            visible: children.length > 1
            Repeater {
                model: list.rows
                delegate: RowLayout {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "comingUpRow" + index
                    width: parent.width
                    spacing: 14

                    Rectangle {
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
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: NeuPalette.inkSecondary
                        }
                        Text {
                            width: Math.max(0, parent.width - x)
                            objectName: "title"
                            // A reminder without a category or short name has no name before its title.
                            text: (row.modelData.name === "" ? "" : " · ") + row.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            color: NeuPalette.inkSecondary
                        }
                    }
                    Text {
                        Layout.preferredWidth: 190
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideRight
                        text: row.modelData.date
                        font.pixelSize: 13
                        color: NeuPalette.muted
                    }
                    Text {
                        Layout.preferredWidth: 130
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideRight
                        text: row.modelData.dueLabel
                        font.pixelSize: 13
                        font.weight: row.modelData.open ? Font.DemiBold : Font.Normal
                        color: row.modelData.open ? NeuPalette.danger : NeuPalette.faint
                    }
                }
            }
        }
    }
}
