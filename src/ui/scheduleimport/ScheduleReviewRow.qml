import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tessilor

// One line of the schedule review, a button over its whole white strip: a
// title, a detail that gives way when space runs short, a trailing text and
// the edit sign.
T.AbstractButton {
    id: row

    property string title
    property string subtitle
    property string trailing

    focusPolicy: Qt.StrongFocus
    topPadding: 10
    bottomPadding: 10
    leftPadding: 12
    rightPadding: 12
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.name: title

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 10
        color: "white"
        FocusRing { control: row }
    }

    contentItem: RowLayout {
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
        Text {
            text: "✎"
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: NeuPalette.faint
        }
    }
}
