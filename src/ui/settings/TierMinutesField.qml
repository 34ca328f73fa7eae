import QtQuick
import Tessilor

// A rung's minutes. Typing is free; when the edit ends (Return or leaving
// the field) the text goes to the owner through editEnded, which stores it or
// refuses it, and the field shows the stored minutes again.
NeuTextField {
    id: field

    property var value: 0
    signal editEnded(string typed)

    implicitWidth: 40
    implicitHeight: 36
    leftPadding: 4
    rightPadding: 4
    horizontalAlignment: TextInput.AlignHCenter
    font.pixelSize: 14
    font.bold: true
    text: String(value)

    function applyEdit() {
        const typed = text
        editEnded(typed)
        text = String(value)
    }
    onValueChanged: text = String(value)
    onAccepted: applyEdit()
    onActiveFocusChanged: if (!activeFocus) applyEdit()
}
