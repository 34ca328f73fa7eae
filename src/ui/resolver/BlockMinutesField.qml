import QtQuick
import QtQuick.Templates as T
import Tessilor

// A block's minutes in a small right-aligned field. What is typed is handed
// on only when the field is done with (Enter, or the focus leaves it), so a
// number is never taken half typed; then the field shows the block again.
T.TextField {
    id: field

    property int minutes
    signal committed(string text)

    text: String(minutes)
    implicitWidth: 34
    implicitHeight: 20
    padding: 0
    horizontalAlignment: TextInput.AlignRight
    verticalAlignment: TextInput.AlignVCenter
    font.pixelSize: 13
    color: NeuPalette.muted
    selectionColor: NeuPalette.plumLine
    selectedTextColor: NeuPalette.ink
    selectByMouse: true
    inputMethodHints: Qt.ImhDigitsOnly

    // Drops what was typed and not taken yet: the field shows the block again.
    function discard() {
        text = Qt.binding(() => String(field.minutes))
    }

    onActiveFocusChanged: if (activeFocus) selectAll()
    onEditingFinished: {
        const typed = text
        text = Qt.binding(() => String(field.minutes))
        committed(typed)
    }

    background: Rectangle {
        color: "transparent"
        radius: 4
        border.width: field.activeFocus ? 1 : 0
        border.color: NeuPalette.plum
    }
}
