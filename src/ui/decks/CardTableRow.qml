import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tessilor

// One card of the table: prompt, answers, unit, miss bar, counts and the
// pencil that opens it in the edit sheet. The first row and the card being
// edited lie on a white plate.
Item {
    id: row

    required property string key
    required property string prompt
    required property string answers
    required property string unit
    required property real ratio
    required property string missText
    required property string missColour
    required property string seenText
    required property bool highlighted
    property real answersWidth: 200
    property var promptFont
    signal editRequested(string key)

    implicitHeight: cells.implicitHeight + 24 + 6

    Rectangle {
        visible: row.highlighted
        anchors.fill: plate
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: 10
        color: Hex.color("#A3AAB9", 0.25)
    }
    Rectangle {
        id: plate
        visible: row.highlighted
        width: parent.width
        height: parent.height - 6
        radius: 10
        color: "white"
    }

    RowLayout {
        id: cells
        x: 12
        y: 12
        width: row.width - 24
        spacing: 12

        Text {
            Layout.preferredWidth: 160
            text: row.prompt
            textFormat: Text.PlainText
            font: row.promptFont
            color: NeuPalette.ink
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Text {
            Layout.preferredWidth: row.answersWidth
            text: row.answers
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: NeuPalette.inkSecondary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Text {
            Layout.preferredWidth: 64
            text: row.unit
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.muted
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Row {
            Layout.preferredWidth: 120
            spacing: 12
            Item {
                width: 64
                height: 6
                anchors.verticalCenter: parent.verticalCenter
                Rectangle { anchors.fill: parent; radius: 3; color: NeuPalette.rule }
                Rectangle { width: row.ratio * 64; height: 6; radius: 3; color: Hex.color(row.missColour) }
            }
            Text {
                width: 44
                horizontalAlignment: Text.AlignRight
                text: row.missText
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.Bold
                color: Hex.color(row.missColour)
            }
        }
        Text {
            Layout.preferredWidth: 80
            horizontalAlignment: Text.AlignRight
            text: row.seenText
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.muted
            maximumLineCount: 1
        }
        T.AbstractButton {
            id: pencil
            objectName: "editCard"
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            focusPolicy: Qt.StrongFocus
            Accessible.name: "Edit card"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: row.editRequested(row.key)
            contentItem: Text {
                text: "\u270E"
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: pencil.hovered ? NeuPalette.plum : NeuPalette.faint
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Item { FocusRing { control: pencil; cornerRadius: 6 } }
        }
    }
}
