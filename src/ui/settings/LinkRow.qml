import QtQuick
import Tessilor

// Plain text buttons in a row, separated by dots; `clicked` carries the
// position of the one pressed.
Row {
    id: links

    property var titles: []
    signal clicked(int position)

    spacing: 4

    Repeater {
        model: links.titles
        Row {
            required property int index
            required property string modelData
            spacing: 4
            Text {
                visible: index > 0
                anchors.verticalCenter: parent.verticalCenter
                text: "\u00B7"
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.bold: true
                color: NeuPalette.faint
            }
            PickerTextButton {
                anchors.verticalCenter: parent.verticalCenter
                text: modelData
                color: NeuPalette.plum
                onClicked: links.clicked(index)
            }
        }
    }
}
