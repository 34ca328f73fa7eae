import QtQuick
import QtQuick.Templates as T
import Tessilor

// A block's allowed sites as chips, and a field to type one more: Return
// hands the text to `add`, which keeps only the bare host (or nothing).
Flow {
    id: chips

    property var hosts: []
    signal add(string typed)
    signal remove(string host)

    spacing: 8

    Repeater {
        model: chips.hosts
        RemovableChip {
            text: modelData
            onRemove: chips.remove(modelData)
        }
    }
    T.TextField {
        id: field
        objectName: "addSite"
        width: 150
        height: 28
        verticalAlignment: TextInput.AlignVCenter
        font.pixelSize: 13
        font.weight: Font.Bold
        color: NeuPalette.plum
        placeholderText: "+ add a site"
        placeholderTextColor: NeuPalette.plum
        selectByMouse: true
        leftPadding: 6
        rightPadding: 6
        // Borderless at rest; while it takes typing it shows as a field, its
        // hint faint behind the cursor.
        background: Rectangle {
            objectName: "addSiteFrame"
            visible: field.activeFocus
            radius: 8
            color: "white"
            border.width: 1
            border.color: NeuPalette.plum
        }
        onAccepted: {
            const typed = text
            text = ""
            chips.add(typed)
        }
        Text {
            objectName: "addSitePlaceholder"
            x: field.leftPadding
            anchors.verticalCenter: parent.verticalCenter
            text: field.placeholderText
            textFormat: Text.PlainText
            font: field.font
            color: field.activeFocus ? NeuPalette.faint : field.placeholderTextColor
            visible: field.length === 0 && field.preeditText.length === 0
        }
    }
}
