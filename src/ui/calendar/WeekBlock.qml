import QtQuick
import QtQuick.Templates as T
import Tessilor

// One occurrence in the week grid: its title (on two lines when the block is
// tall enough) and, where it fits whole, its time line, white on plum.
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
    // each of hundreds of blocks. The time line shows only where both lines
    // fit whole; a block too short for the 8-point insets centres its lines.
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: NeuPalette.plum
        // Cut only when the title alone does not fit in the block.
        clip: titleLine.y + titleLine.height > block.height

        readonly property real bothLines: titleLine.height + 2 + timeLine.height
        readonly property bool showsTime: bothLines <= block.height - 4
        readonly property real linesHeight: showsTime ? bothLines : titleLine.height
        readonly property real linesTop: 8 + linesHeight <= block.height - 4
                                    ? 8 : Math.max(0, (block.height - linesHeight) / 2)
        Text {
            id: titleLine
            objectName: "occurrenceTitle"
            x: 10
            y: parent.linesTop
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
            objectName: "occurrenceTime"
            x: 10
            y: titleLine.y + titleLine.height + 2
            width: block.width - 20
            visible: parent.showsTime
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
