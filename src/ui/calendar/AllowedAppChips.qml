import QtQuick
import QtQuick.Templates as T
import Tessilor

// A block's allowed applications as chips, and "+ add", which lists the
// installed applications to choose one.
Flow {
    id: chips

    property var apps: []          // {id, name}
    property var choices: []       // {id, name, icon}
    property bool choosing: false
    signal add(string id)
    signal remove(string id)

    spacing: 8

    Repeater {
        model: chips.apps
        RemovableChip {
            text: modelData.name
            onRemove: chips.remove(modelData.id)
        }
    }
    TextLinkButton {
        id: addButton
        objectName: "addApp"
        height: 28
        text: "+ add"
        onClicked: chips.choosing = !chips.choosing

        TessilorPopover {
            open: chips.choosing
            onDismissed: chips.choosing = false
            content: TessilorListPicker {
                options: chips.choices
                label: (option) => option.name
                onPick: (option) => {
                    chips.choosing = false
                    chips.add(option.id)
                }
            }
        }
    }
}
