import QtQuick
import QtQuick.Layouts
import Tessilor

// The decks that ship with Tessilor, each with a switch: on copies it into
// the decks, off asks before removing it with its history.
ColumnLayout {
    id: panel
    objectName: "curatedSets"

    property QtObject model

    spacing: 12

    SectionLabel { text: "Curated sets" }

    Column {
        Layout.fillWidth: true
        spacing: 12
        visible: children.length > 1
        Repeater {
            model: panel.model ? panel.model.curatedRows : null

            // Positioners and explicit widths, so a wrapped text's height is
            // always that of its lines at its own width.
            Column {
                id: set
                required property var row
                objectName: "curated_" + row.id
                width: parent.width
                spacing: 4

                Item {
                    width: parent.width
                    height: Math.max(name.implicitHeight, toggle.implicitHeight)
                    Rectangle {
                        objectName: "curatedBar"
                        width: 4
                        height: parent.height
                        radius: 2
                        color: Hex.color(set.row.colour)
                    }
                    Text {
                        id: name
                        objectName: "curatedName"
                        x: 12
                        width: toggle.x - 8 - x
                        anchors.verticalCenter: parent.verticalCenter
                        text: set.row.name
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: NeuPalette.ink
                        wrapMode: Text.Wrap
                    }
                    NeuToggle {
                        id: toggle
                        objectName: "curatedToggle"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        isOn: set.row.on
                        Accessible.name: set.row.name
                        onEdited: (on) => panel.model.switchCurated(set.row.id, on)
                    }
                }
                Text {
                    objectName: "curatedSummary"
                    width: parent.width
                    text: set.row.summary !== "" ? set.row.summary : "not bundled"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: NeuPalette.faint
                    wrapMode: Text.Wrap
                }
                Column {
                    visible: panel.model.removingCurated === set.row.id
                    width: parent.width
                    spacing: 4
                    Text {
                        width: parent.width
                        text: "Remove " + set.row.name + " and its history?"
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: NeuPalette.danger
                        wrapMode: Text.Wrap
                    }
                    Row {
                        spacing: 10
                        TextAction {
                            objectName: "removeCurated"
                            text: "Remove"
                            textColor: NeuPalette.danger
                            onClicked: panel.model.removeCurated(set.row.id)
                        }
                        TextAction {
                            text: "Keep"
                            textColor: NeuPalette.muted
                            onClicked: panel.model.keepCurated()
                        }
                    }
                }
            }
        }
    }
}
