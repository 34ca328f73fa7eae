import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tessilor

// One deck in the decks screen's list: its colour, name, position and
// answer mode, and its share. The shown deck lies on a raised plate; a
// disabled deck is drawn faded.
T.AbstractButton {
    id: row

    property var deck: ({})

    focusPolicy: Qt.StrongFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 12
    bottomPadding: 12
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: deck.enabled ? 1.0 : 0.5
    Accessible.name: deck.name || ""
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Item {
        SoftShadow {
            visible: row.deck.selected === true
            shapeWidth: parent.width
            shapeHeight: parent.height
            cornerRadius: 18
            radius: 10
            offsetX: 8
            offsetY: 8
            color: Hex.color("#A3AAB9", 0.45)
        }
        SoftShadow {
            visible: row.deck.selected === true
            shapeWidth: parent.width
            shapeHeight: parent.height
            cornerRadius: 18
            radius: 10
            offsetX: -8
            offsetY: -8
            color: Qt.rgba(1, 1, 1, 0.9)
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: row.deck.selected === true ? NeuPalette.card : "transparent"
        }
        FocusRing { control: row; cornerRadius: 18 }
    }

    contentItem: RowLayout {
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 10
            Layout.preferredHeight: 10
            radius: 5
            color: Hex.color(row.deck.colour || "#397097")
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.deck.name || ""
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.Bold
                color: NeuPalette.ink
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: row.deck.position || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: NeuPalette.muted
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        Text {
            objectName: "share"
            text: (row.deck.share || 0) + "%"
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Bold
            color: NeuPalette.inkSecondary
            HoverHandler { id: shareHover }
            ToolTip.visible: shareHover.hovered
            ToolTip.delay: 600
            ToolTip.text: "Mix weight is the share of questions this deck gets. Disabled decks keep their stats but never come up."
        }
    }
}
