import QtQuick
import QtQuick.Templates as T
import Tessilor

// A one-line text field on a white rounded rectangle. Bind `text` and store
// every edit from onTextEdited, e.g.
//   NeuTextField { text: draft.name; onTextEdited: draft.name = text }
// The placeholder shows, in the field's font, while the text is empty.
T.TextField {
    id: control

    implicitWidth: 200
    implicitHeight: 40
    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    font.pixelSize: 14
    color: NeuPalette.ink
    placeholderTextColor: NeuPalette.faint
    selectionColor: NeuPalette.plumLine
    selectedTextColor: NeuPalette.ink
    selectByMouse: true
    clip: true

    background: Rectangle {
        radius: 10
        color: "white"
        border.width: 1
        border.color: control.activeFocus ? NeuPalette.plum : NeuPalette.border
    }

    Text {
        x: control.leftPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height
        verticalAlignment: Text.AlignVCenter
        text: control.placeholderText
        textFormat: Text.PlainText
        font: control.font
        color: control.placeholderTextColor
        elide: Text.ElideRight
        visible: control.length === 0 && control.preeditText.length === 0
    }
}
