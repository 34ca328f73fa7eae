import QtQuick
import QtQuick.Layouts
import Tessilor

// One occurrence of the pair on show: its start, its length, its blocks with
// their minutes, which edits reach it, and its delete button. Every change
// goes straight to the resolver (`model`), naming the occurrence by its key.
// When the card comes to show another occurrence (not by a move of its own)
// it says so through showsAnother(); letGo() then drops what the keyboard
// held here: open pickers and minutes typed but not taken.
Rectangle {
    id: card

    property QtObject model
    property int side: 0
    property var occurrence: ({})
    readonly property var blocks: occurrence.blocks || []
    readonly property color accent: Hex.color(occurrence.accent || "#BA4949")
    readonly property string key: occurrence.key || ""

    readonly property bool pickerOpen: startField.dateField.open || startField.timeField.open
    // Set while a move of its own may re-key the occurrence on show.
    property bool movingStart: false

    signal showsAnother()

    onKeyChanged: if (!movingStart) showsAnother()

    function moveStart(value) {
        movingStart = true
        const movedKey = card.model.setStartOf(key, value)
        movingStart = false
        // Moved out of the pair, or past the other one onto the other card.
        if (movedKey !== key)
            showsAnother()
    }
    function letGo() {
        startField.dateField.open = false
        startField.timeField.open = false
        for (let i = 0; i < blockRows.count; ++i)
            blockRows.itemAt(i).minutesField.discard()
    }

    implicitHeight: content.implicitHeight + 36
    color: "white"
    radius: 14
    border.width: 2
    border.color: accent

    ColumnLayout {
        id: content
        x: 20
        y: 18
        width: card.width - 40
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "cardName"
                Layout.fillWidth: true
                text: card.occurrence.name || ""
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Black
                color: NeuPalette.ink
                elide: Text.ElideRight
            }
            Text {
                objectName: "cardTag"
                text: card.occurrence.tag || ""
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Bold
                font.letterSpacing: 1.1
                font.capitalization: Font.AllUppercase
                color: card.accent
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 14

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                SectionLabel { text: "Starts" }
                DateTimeField {
                    id: startField
                    objectName: "startField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 40
                    date: card.occurrence.start || new Date()
                    onEdited: (value) => card.moveStart(value)
                }
            }
            ColumnLayout {
                spacing: 6
                SectionLabel { text: "Duration" }
                Rectangle {
                    Layout.preferredWidth: Math.max(96, durationText.implicitWidth + 24)
                    Layout.preferredHeight: 40
                    color: "white"
                    radius: 10
                    border.width: 1
                    border.color: NeuPalette.border
                    Text {
                        id: durationText
                        objectName: "durationText"
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        text: card.occurrence.duration || ""
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: NeuPalette.ink
                    }
                }
            }
        }

        SectionLabel { text: "Blocks" }
        Column {
            Layout.fillWidth: true
            Layout.topMargin: -6
            spacing: 4

            // Counted, not listed, so the fields stay (and keep the keyboard)
            // while their minutes change.
            Repeater {
                id: blockRows
                model: card.blocks.length

                Rectangle {
                    id: blockRow
                    required property int index
                    readonly property alias minutesField: minutesField
                    readonly property var block: card.blocks[index] || ({})
                    width: parent.width
                    height: 20 + 12
                    radius: 8
                    color: NeuPalette.card

                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.right: minutesField.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: blockRow.block.label || ""
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: NeuPalette.ink
                        elide: Text.ElideRight
                    }
                    BlockMinutesField {
                        id: minutesField
                        objectName: "minutes_" + card.side + "_" + blockRow.index
                        anchors.right: minLabel.left
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        minutes: blockRow.block.minutes || 0
                        onCommitted: (typed) => card.model.setBlockMinutesOf(card.key, blockRow.index, typed)
                    }
                    Text {
                        id: minLabel
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: "min"
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: NeuPalette.muted
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4

            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                spacing: 6
                SectionLabel { text: "Apply changes to" }
                Text {
                    objectName: "oneOffText"
                    visible: !card.occurrence.recurring
                    Layout.preferredHeight: 30
                    verticalAlignment: Text.AlignVCenter
                    text: "One-off session"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: NeuPalette.muted
                }
                SegmentSwitch {
                    objectName: "scopeSwitch"
                    visible: !!card.occurrence.recurring
                    options: [card.occurrence.thisOption || "", card.occurrence.seriesOption || ""]
                    selection: card.occurrence.scope || 0
                    onEdited: (choice) => card.model.setScopeOf(card.key, choice)
                }
            }
            Item { Layout.fillWidth: true }
            NeuButton {
                objectName: "deleteButton"
                // Deletes only what it was pressed on, should the card show
                // another occurrence before the release.
                property string pressedKey: ""
                Layout.alignment: Qt.AlignBottom
                kind: ButtonKind.Secondary
                text: "Delete this one"
                onPressed: pressedKey = card.key
                onCanceled: pressedKey = ""
                onClicked: {
                    const pressedOn = pressedKey
                    pressedKey = ""
                    if (pressedOn === "" || pressedOn === card.key)
                        card.model.removeOf(card.key)
                }
            }
        }
    }
}
