import QtQuick
import QtQuick.Layouts
import Tessilor

// The session editor sheet over a SessionEditorModel: name, start, how it
// repeats, its blocks, and delete, cancel and save. It keeps nothing itself;
// its three buttons go to the host.
ColumnLayout {
    id: sheet

    property SessionEditorModel model
    signal cancel()
    signal save()
    signal remove()

    // Kept in view under the scrolling fields when shown as a modal.
    readonly property Item footer: buttons.bar

    // The name field takes the keyboard when the sheet opens: what is typed
    // at once goes there. Esc closes the sheet like Cancel.
    function focusFirstField() { nameField.forceActiveFocus(Qt.OtherFocusReason) }
    Component.onCompleted: if (!ViewEnvironment.isSnapshot) focusFirstField()

    spacing: 20
    Keys.onEscapePressed: sheet.cancel()

    ModalHeader {
        title: sheet.model && sheet.model.isNew ? "New session" : "Edit session"
        Layout.fillWidth: true
        SegmentSwitch {
            objectName: "scopeSwitch"
            visible: sheet.model && sheet.model.showsScopeSwitch
            options: sheet.model ? ["This " + sheet.model.weekdayName + " only", "Every occurrence"] : []
            selection: sheet.model ? sheet.model.scope : 0
            onEdited: (value) => sheet.model.scope = value === 1 ? 1 : 0
        }
    }

    RowLayout {
        spacing: 24
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop

        ColumnLayout {
            spacing: 14
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop

            ColumnLayout {
                spacing: 6
                Layout.fillWidth: true
                SectionLabel { text: "Name" }
                NeuTextField {
                    id: nameField
                    objectName: "name"
                    placeholderText: "Name"
                    text: sheet.model ? sheet.model.name : ""
                    Layout.fillWidth: true
                    Layout.preferredHeight: 42
                    onTextEdited: sheet.model.name = text
                }
            }
            // The start and the total each take the column's width: the date
            // and time pair needs more room than half of it.
            ColumnLayout {
                spacing: 6
                Layout.fillWidth: true
                SectionLabel { text: "Starts" }
                DateTimeField {
                    objectName: "start"
                    date: sheet.model ? sheet.model.start : new Date()
                    Layout.fillWidth: true
                    Layout.preferredHeight: 42
                    onEdited: (value) => sheet.model.start = value
                }
            }
            ColumnLayout {
                spacing: 6
                Layout.fillWidth: true
                SectionLabel { text: "Total" }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 42
                    implicitWidth: totalText.implicitWidth + 24
                    radius: 10
                    color: "white"
                    border.width: 1
                    border.color: NeuPalette.border
                    Text {
                        id: totalText
                        objectName: "total"
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: sheet.model ? sheet.model.totalText : ""
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        color: NeuPalette.ink
                    }
                }
            }

            ColumnLayout {
                id: recurrence
                readonly property bool editable: sheet.model && sheet.model.recurrenceEditable
                enabled: editable
                opacity: editable ? 1 : 0.55
                spacing: 14
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: 8
                    SectionLabel { text: "Repeats" }
                    Row {
                        spacing: 8
                        Repeater {
                            model: ["Once", "Daily", "Weekly"]
                            RepeatChip {
                                objectName: "repeat" + modelData
                                text: modelData
                                selected: sheet.model && sheet.model.repeats === index
                                onClicked: sheet.model.repeats = index
                            }
                        }
                    }
                }
                ColumnLayout {
                    visible: sheet.model && sheet.model.repeats === 2
                    spacing: 8
                    SectionLabel { text: "On" }
                    Row {
                        spacing: 8
                        Repeater {
                            // Monday first; the numbers are 1 = Sunday ... 7 = Saturday.
                            model: [[2, "M"], [3, "T"], [4, "W"], [5, "T"], [6, "F"], [7, "S"], [1, "S"]]
                            RepeatChip {
                                id: dayButton
                                objectName: "weekday" + modelData[0]
                                text: modelData[1]
                                selected: sheet.model && sheet.model.weekdays.indexOf(modelData[0]) >= 0
                                implicitWidth: 40
                                implicitHeight: 40
                                onClicked: sheet.model.toggleWeekday(modelData[0])
                            }
                        }
                    }
                }
                RowLayout {
                    visible: sheet.model && sheet.model.repeats >= 1
                    spacing: 12
                    Layout.fillWidth: true
                    ColumnLayout {
                        spacing: 6
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        SectionLabel { text: "From" }
                        DateField {
                            objectName: "from"
                            date: sheet.model ? sheet.model.from : new Date()
                            Layout.fillWidth: true
                            Layout.preferredHeight: 42
                            onEdited: (value) => sheet.model.from = value
                        }
                    }
                    ColumnLayout {
                        spacing: 6
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        SectionLabel { text: "Until" }
                        RowLayout {
                            spacing: 6
                            Layout.fillWidth: true
                            UntilField {
                                objectName: "until"
                                until: sheet.model && sheet.model.hasUntil ? sheet.model.until : new Date(NaN)
                                fallback: sheet.model ? sheet.model.suggestedUntil : new Date()
                                hint: sheet.model ? sheet.model.activePeriodNote : ""
                                Layout.fillWidth: true
                                onEdited: (value) => sheet.model.setUntilDate(value)
                            }
                            TextLinkButton {
                                objectName: "clearUntil"
                                visible: sheet.model && sheet.model.hasUntil
                                text: "×"
                                pixelSize: 15
                                color: NeuPalette.faint
                                Accessible.name: "No end date"
                                onClicked: sheet.model.clearUntil()
                            }
                        }
                    }
                }
            }

            Text {
                visible: sheet.model && !sheet.model.recurrenceEditable
                text: sheet.model ? "Editing this " + sheet.model.weekdayName
                                    + " only. Switch to Every occurrence to change how it repeats." : ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: NeuPalette.muted
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            NotePanel {
                objectName: "sundayWarning"
                visible: sheet.model && sheet.model.showsSundayWarning
                text: "This lands on a Sunday and Sabbath mode is on. Move it to another day, or save it on Sunday anyway."
                strong: true
                Layout.fillWidth: true
            }
            NotePanel {
                objectName: "windowText"
                text: sheet.model ? sheet.model.windowText : ""
                visible: text !== ""
                Layout.fillWidth: true
            }
        }

        BlocksEditor {
            model: sheet.model
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
        }
    }

    ModalButtonRow {
        id: buttons
        Layout.fillWidth: true
        NeuButton {
            objectName: "delete"
            visible: sheet.model && !sheet.model.isNew
            text: sheet.model ? sheet.model.deleteTitle : ""
            kind: ButtonKind.Danger
            onClicked: sheet.remove()
        }
        Item { Layout.fillWidth: true }
        NeuButton {
            objectName: "cancel"
            text: "Cancel"
            kind: ButtonKind.Secondary
            onClicked: sheet.cancel()
        }
        NeuButton {
            objectName: "save"
            readonly property bool warn: sheet.model && sheet.model.showsSundayWarning
            text: warn ? "Save on Sunday anyway" : "Save"
            kind: warn ? ButtonKind.Danger : ButtonKind.Primary
            enabled: sheet.model && sheet.model.canSave
            onClicked: sheet.save()
        }
    }
}
