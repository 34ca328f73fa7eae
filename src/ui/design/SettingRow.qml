import QtQuick
import QtQuick.Layouts
import Tessilor

// One row of a settings list: the setting's title (never truncated) and an
// optional detail that wraps under it, the control (the row's children) at
// the trailing end at its full size, and a rule along the bottom edge.
Item {
    id: row

    property string title
    // A string, or undefined/null for no detail line.
    property var detail
    default property alias trailing: trailingSlot.data

    readonly property bool hasDetail: detail !== undefined && detail !== null

    implicitWidth: layout.implicitWidth
    implicitHeight: layout.implicitHeight + 12

    RowLayout {
        id: layout
        x: 0
        y: 6
        width: row.width
        spacing: 16

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Layout.minimumWidth: titleText.implicitWidth

            Text {
                id: titleText
                text: row.title
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: NeuPalette.ink
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            Text {
                visible: row.hasDetail
                text: row.hasDetail ? String(row.detail) : ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: NeuPalette.muted
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        Item {
            Layout.minimumWidth: 12
            Layout.preferredWidth: 12
        }

        Item {
            id: trailingSlot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight
            Layout.minimumWidth: implicitWidth
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: NeuPalette.ruleLight
    }
}
