import QtQuick
import Tessilor

// The card of a lock that has nothing to show.
Rectangle {
    id: card

    implicitHeight: column.implicitHeight + 64
    radius: 24
    color: "white"

    Column {
        id: column
        x: 32
        y: 32
        width: card.width - 64
        spacing: 20

        Text {
            width: parent.width
            text: "Nothing to answer right now."
            font.pixelSize: 22
            font.weight: Font.Black
            color: "black"
            wrapMode: Text.Wrap
        }
        Text {
            width: parent.width
            text: "Hold Esc to clear this screen."
            font.pixelSize: 14
            color: NeuPalette.muted
            wrapMode: Text.Wrap
        }
    }
}
