import QtQuick
import QtQuick.Layouts
import Tessilor

// The decks that ship with Tessilor, each with a switch: on copies it into
// the decks, off asks before removing it with its history.
ColumnLayout {
    id: panel

    property QtObject model

    spacing: 12

    SectionLabel { text: "Curated sets" }

    Column {
        Layout.fillWidth: true
        spacing: 12
        visible: children.length > 1
        Repeater {
            model: panel.model ? panel.model.curatedRows : null

            ColumnLayout {
                id: set
                required property var row
                objectName: "curated_" + row.id
                width: parent.width
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Rectangle {
                        Layout.preferredWidth: 4
                        Layout.fillHeight: true
                        radius: 2
                        color: Hex.color(set.row.colour)
                    }
                    Text {
                        Layout.fillWidth: true
                        text: set.row.name
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: NeuPalette.ink
                        wrapMode: Text.Wrap
                    }
                    NeuToggle {
                        objectName: "curatedToggle"
                        isOn: set.row.on
                        Accessible.name: set.row.name
                        onEdited: (on) => panel.model.switchCurated(set.row.id, on)
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: set.row.summary !== "" ? set.row.summary : "not bundled"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: NeuPalette.faint
                    wrapMode: Text.Wrap
                }
                ColumnLayout {
                    visible: panel.model.removingCurated === set.row.id
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        Layout.fillWidth: true
                        text: "Remove " + set.row.name + " and its history?"
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: NeuPalette.danger
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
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
