import QtQuick
import QtQuick.Layouts
import Tessilor

// One curated set: its name and switch, description, summary, and the
// confirmation line while its removal waits.
Item {
    id: card

    property var set: ({})
    signal switchOn()
    signal askRemove()
    signal remove()
    signal keep()

    implicitHeight: body.implicitHeight + 40

    NeuCard {
        anchors.fill: parent
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        height: 4
        radius: 2
        color: Hex.color(card.set.colour || "#397097")
    }

    ColumnLayout {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 22
        anchors.topMargin: 20
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: card.set.name || ""
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.weight: Font.Black
                color: NeuPalette.ink
                wrapMode: Text.Wrap
            }
            NeuToggle {
                Layout.alignment: Qt.AlignTop
                objectName: "curatedToggle_" + (card.set.id || "")
                isOn: card.set.on === true
                onEdited: (on) => on ? card.switchOn() : card.askRemove()
            }
        }
        Text {
            Layout.fillWidth: true
            text: card.set.description || ""
            textFormat: Text.PlainText
            font.pixelSize: 13
            lineHeight: 1.2
            color: NeuPalette.muted
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: card.set.summary || ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.faint
            wrapMode: Text.Wrap
        }
        RowLayout {
            visible: card.set.removing === true
            Layout.fillWidth: true
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: "Remove " + (card.set.name || "") + " and its history?"
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: NeuPalette.danger
                wrapMode: Text.Wrap
            }
            BuilderTextButton {
                objectName: "removeCurated"
                text: "Remove"
                pixelSize: 12
                color: NeuPalette.danger
                onClicked: card.remove()
            }
            BuilderTextButton {
                text: "Keep"
                pixelSize: 12
                color: NeuPalette.muted
                onClicked: card.keep()
            }
        }
    }
}
