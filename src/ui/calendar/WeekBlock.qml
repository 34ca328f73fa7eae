import QtQuick
import QtQuick.Templates as T
import Tessilor

// One occurrence in the week grid: its title (on two lines when the block is
// tall enough) and its time line, white on plum, cut to the block.
T.AbstractButton {
    id: block

    property string title
    property string time
    property bool twoLines

    objectName: "occurrence"
    focusPolicy: Qt.StrongFocus
    Accessible.name: title
    Keys.onReturnPressed: clicked()

    // Placed by hand: no positioner or content item to lay out again for
    // each of hundreds of blocks.
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: NeuPalette.plum
        // Cut only when the two lines do not fit in the block.
        clip: timeLine.y + timeLine.height > block.height
        Text {
            id: titleLine
            x: 10
            y: 8
            width: block.width - 20
            text: block.title
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Black
            color: "white"
            wrapMode: block.twoLines ? Text.Wrap : Text.NoWrap
            maximumLineCount: block.twoLines ? 2 : 1
            elide: Text.ElideRight
        }
        Text {
            id: timeLine
            x: 10
            y: titleLine.y + titleLine.height + 2
            width: block.width - 20
            text: block.time
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: "white"
            opacity: 0.85
            elide: Text.ElideRight
        }
    }
    FocusRing { control: block }
}
