import QtQuick
import Tessilor

// A wrapped note on a pale plum panel in the session editor.
Rectangle {
    id: panel

    property string text
    property bool strong: false

    implicitHeight: label.implicitHeight + 24
    radius: 12
    color: NeuPalette.plumTint
    border.width: 1
    border.color: strong ? NeuPalette.plum : NeuPalette.plumLine

    Text {
        id: label
        x: 14
        y: 12
        width: panel.width - 28
        text: panel.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: panel.strong ? Font.DemiBold : Font.Normal
        color: NeuPalette.plumDeep
        lineHeightMode: Text.FixedHeight
        lineHeight: font.pixelSize * 1.2 + 3
        wrapMode: Text.Wrap
    }
}
