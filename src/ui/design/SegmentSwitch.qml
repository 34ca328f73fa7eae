import QtQuick
import QtQuick.Templates as T
import Tessilor

// A capsule of mutually exclusive options, as wide as its segments. It shows
// `selection` (an index into `options`; out of range selects none) and never
// changes it itself: choosing a segment emits edited() with its index.
Item {
    id: control

    property var options: []
    property int selection: 0
    signal edited(int selection)

    implicitWidth: row.implicitWidth + 6
    implicitHeight: row.implicitHeight + 6
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: NeuPalette.base
        border.width: 1
        border.color: Hex.color("#A3AAB9", 0.25)
    }

    Row {
        id: row
        x: 3
        y: 3
        spacing: 0

        Repeater {
            model: control.options

            T.AbstractButton {
                id: segment
                readonly property bool selected: control.selection === index

                implicitWidth: label.implicitWidth + 24
                implicitHeight: label.implicitHeight + 12
                focusPolicy: Qt.StrongFocus
                Accessible.name: modelData
                onClicked: control.edited(index)

                background: Rectangle {
                    radius: height / 2
                    color: segment.selected ? NeuPalette.charcoal : "transparent"

                    FocusRing { control: segment; cornerRadius: parent.height / 2 }
                }
                contentItem: Text {
                    id: label
                    text: modelData
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: segment.selected ? Font.Bold : Font.DemiBold
                    color: segment.selected ? "white" : NeuPalette.muted
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
