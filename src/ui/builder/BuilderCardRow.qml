import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tessilor

// A closed card row; clicking anywhere on it opens its editor.
T.AbstractButton {
    id: row

    property int number: 1
    property var card: ({})
    // Given by the list, so that the rows line up with the column titles.
    property real promptWidth: 180
    property real answersWidth: 200
    property font promptFont: Typography.font(Typography.promptFamily, 20)

    focusPolicy: Qt.StrongFocus
    padding: 0
    implicitHeight: content.implicitHeight + 16

    background: Rectangle {
        color: row.hovered ? Qt.rgba(1, 1, 1, 0.5) : "transparent"
        radius: 10
        FocusRing { control: row; cornerRadius: 10 }
    }
    contentItem: Item {}

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        Text {
            Layout.preferredWidth: 40
            text: String(row.number)
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.faint
        }
        ElidedText {
            objectName: "builderPrompt"
            Layout.preferredWidth: row.promptWidth
            Layout.minimumWidth: row.promptWidth
            Layout.maximumWidth: row.promptWidth
            text: row.card.prompt === "" ? "(no prompt)" : row.card.prompt
            font: row.promptFont
            color: NeuPalette.ink
        }
        ElidedText {
            objectName: "builderAnswers"
            Layout.preferredWidth: row.answersWidth
            Layout.minimumWidth: row.answersWidth
            Layout.maximumWidth: row.answersWidth
            text: row.card.answers || ""
            font.pixelSize: 14
            color: NeuPalette.inkSecondary
        }
        ElidedText {
            Layout.preferredWidth: 90
            text: row.card.unitName || ""
            font.pixelSize: 13
            color: NeuPalette.muted
        }
        Text {
            Layout.preferredWidth: 40
            text: "✎"
            textFormat: Text.PlainText
            color: NeuPalette.faint
            horizontalAlignment: Text.AlignRight
        }
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
