import QtQuick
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
    property real promptWidth: 160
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

    // Fixed widths, so plain positioning lines the columns up.
    Row {
        id: cells
        x: 12
        y: 12
        spacing: 12

        ElidedText {
            objectName: "cardPrompt"
            width: row.promptWidth
            anchors.verticalCenter: parent.verticalCenter
            text: row.prompt
            font: row.promptFont
            color: NeuPalette.ink
        }
        ElidedText {
            objectName: "cardAnswers"
            width: row.answersWidth
            anchors.verticalCenter: parent.verticalCenter
            text: row.answers
            font.pixelSize: 14
            color: NeuPalette.inkSecondary
        }
        ElidedText {
            width: 64
            anchors.verticalCenter: parent.verticalCenter
            text: row.unit
            font.pixelSize: 12
            color: NeuPalette.muted
        }
        Rectangle {
            width: 64
            height: 6
            anchors.verticalCenter: parent.verticalCenter
            radius: 3
            color: NeuPalette.rule
            Rectangle { width: row.ratio * 64; height: 6; radius: 3; color: Hex.color(row.missColour) }
        }
        Text {
            width: 44
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            text: row.missText
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Bold
            color: Hex.color(row.missColour)
        }
        Text {
            width: 80
            anchors.verticalCenter: parent.verticalCenter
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
            width: 28
            height: 28
            anchors.verticalCenter: parent.verticalCenter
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
