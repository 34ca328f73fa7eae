import QtQuick
import QtQuick.Templates as T
import Tessilor

// One section in the main window's sidebar; the selected row is raised out of
// the sidebar. The whole padded row takes the click.
T.AbstractButton {
    id: row

    property string iconName
    property bool selected: false

    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    topPadding: 10
    bottomPadding: 10
    leftPadding: 14
    rightPadding: 14
    focusPolicy: Qt.StrongFocus

    contentItem: Row {
        spacing: 12

        Item {
            width: 22
            height: label.height
            SectionIcon {
                anchors.centerIn: parent
                name: row.iconName
                color: row.selected ? NeuPalette.plum : NeuPalette.faint
            }
        }
        Text {
            id: label
            objectName: "rowTitle"
            text: row.text
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: row.selected ? Font.Bold : Font.Medium
            color: row.selected ? NeuPalette.inkStrong : Hex.color("#4B5563")
        }
    }

    background: Item {
        SoftShadow {
            visible: row.selected
            shapeWidth: parent.width
            shapeHeight: parent.height
            cornerRadius: 18
            radius: 10
            offsetX: 8
            offsetY: 8
            color: Hex.color("#A3AAB9", 0.45)
        }
        SoftShadow {
            visible: row.selected
            shapeWidth: parent.width
            shapeHeight: parent.height
            cornerRadius: 18
            radius: 10
            offsetX: -8
            offsetY: -8
            color: Qt.rgba(1, 1, 1, 0.9)
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: row.selected ? NeuPalette.card : "transparent"
        }
        FocusRing { control: row; cornerRadius: 18 }
    }
}
