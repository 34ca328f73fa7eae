import QtQuick
import QtQuick.Templates as T
import Tessilor

// One button of the calendar's previous / Today / next cluster: a chevron
// 34 wide, or a text padded 12 each side.
T.AbstractButton {
    id: button

    property string symbol

    implicitWidth: symbol !== "" ? 34 : label.implicitWidth + 24
    implicitHeight: 32
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Item {
        Text {
            id: label
            anchors.centerIn: parent
            visible: button.symbol === ""
            text: button.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Bold
            color: NeuPalette.inkSecondary
        }
        PickerSymbol {
            anchors.centerIn: parent
            visible: button.symbol !== ""
            name: button.symbol
            pointSize: 12
            lineWidth: 2
            color: NeuPalette.inkSecondary
        }
    }
    background: Item {
        FocusRing { control: button }
    }
}
