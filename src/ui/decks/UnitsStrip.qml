import QtQuick
import QtQuick.Layouts
import Tessilor

// The shown deck's units as tiles in their groups, with the current unit's
// picker and summary above and the colour legend below. A tile or a pick
// makes that unit current.
ColumnLayout {
    id: strip

    property QtObject model
    property string deckID
    property var units: ({})

    spacing: 14

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        SectionLabel { text: strip.units.heading || "" }
        PickerField {
            id: picker
            objectName: "unitPicker"
            height: 34
            text: strip.units.pickerText || ""
            symbol: "chevron.down"
            font.pixelSize: 14
            font.weight: Font.Black
            onOpenChanged: strip.model.unitPickerOpen = open
            // A pick closes the list through the model.
            Connections {
                target: strip.model
                function onStateChanged() { picker.open = strip.model.unitPickerOpen }
            }
            card: TessilorListPicker {
                options: (strip.units.options || []).map((o) => o.index)
                selected: strip.units.currentIndex
                label: (index) => {
                    const found = (strip.units.options || []).find((o) => o.index === index)
                    return found ? found.label : String(index)
                }
                onPick: (index) => strip.model.pickUnit(strip.deckID, index)
            }
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "unitSummary"
            text: strip.units.summary || ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Bold
            color: NeuPalette.plum
        }
    }

    Column {
        Layout.fillWidth: true
        spacing: 14
        visible: children.length > 1
        Repeater {
            model: strip.model ? strip.model.unitGroups : null
            ColumnLayout {
                id: group
                required property var row
                width: parent.width
                spacing: 8
                RowLayout {
                    visible: group.row.label !== ""
                    spacing: 10
                    Text {
                        text: group.row.label
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.Black
                        color: NeuPalette.inkSecondary
                    }
                    Text {
                        text: group.row.countText
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: NeuPalette.faint
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    // Every tile of the deck; a Flow leaves out the hidden ones.
                    Repeater {
                        model: strip.model ? strip.model.unitTiles : null
                        UnitTile {
                            required property var row
                            visible: row.group === group.row.key
                            tile: row
                            onClicked: strip.model.makeCurrent(strip.deckID, row.index)
                        }
                    }
                }
            }
        }
    }

    // The legend, with the tip on a line of its own when there is no room.
    Flow {
        Layout.fillWidth: true
        spacing: 16
        Repeater {
            model: [
                { colour: Hex.color("#BA4949", 0.85), text: "done \u00B7 asked less often" },
                { colour: NeuPalette.plum, text: "in progress \u00B7 most questions" },
                { colour: NeuPalette.rule, text: "not yet \u00B7 never asked" }
            ]
            Row {
                required property var modelData
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12; height: 12; radius: 4; color: modelData.colour
                }
                Text { text: modelData.text; textFormat: Text.PlainText; font.pixelSize: 12; color: NeuPalette.muted }
            }
        }
        Text {
            text: "Click a unit to make it current; everything before it becomes done."
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.muted
        }
    }
}
