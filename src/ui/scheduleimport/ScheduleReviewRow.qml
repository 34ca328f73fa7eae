import QtQuick
import QtQuick.Layouts
import Tessilor

// One line of the schedule review: a title, a detail that gives way when
// space runs short, and a trailing text, on a white rounded strip.
Rectangle {
    id: row

    property string title
    property string subtitle
    property string trailing

    implicitHeight: line.implicitHeight + 20
    radius: 10
    color: "white"

    RowLayout {
        id: line
        x: 12
        width: parent.width - 24
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        Text {
            objectName: "rowTitle"
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Bold
            color: NeuPalette.ink
            maximumLineCount: 1
        }
        Text {
            objectName: "rowSubtitle"
            Layout.fillWidth: true
            text: row.subtitle
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: NeuPalette.muted
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Text {
            objectName: "rowTrailing"
            text: row.trailing
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: NeuPalette.inkSecondary
            maximumLineCount: 1
        }
    }
}
