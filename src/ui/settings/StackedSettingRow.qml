import QtQuick
import Tessilor

// A settings row whose control sits under its title and detail, for controls
// too wide to share a line with them in a column.
Item {
    id: row

    property string title
    property var detail
    default property alias control: slot.data

    readonly property bool hasDetail: detail !== undefined && detail !== null

    implicitHeight: stack.implicitHeight + 12

    Column {
        id: stack
        y: 6
        width: row.width
        spacing: 2
        Text {
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: NeuPalette.ink
        }
        Text {
            width: parent.width
            visible: row.hasDetail
            text: row.hasDetail ? String(row.detail) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: NeuPalette.muted
        }
        Item { width: 1; height: 6 }
        Item {
            id: slot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            width: implicitWidth
            height: implicitHeight
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: NeuPalette.ruleLight
    }
}
