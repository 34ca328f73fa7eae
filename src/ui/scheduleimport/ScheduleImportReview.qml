import QtQuick
import QtQuick.Layouts
import Tessilor

// The last stage of the schedule import: what the file adds, with its counts
// and dates, each row opening the session editor on the import, and the
// buttons that go back or add it to the calendar. All of it comes from
// `model` (a ScheduleImportModel).
RowLayout {
    id: review

    property QtObject model
    // The open editor, to scroll to; null while closed.
    readonly property Item editorBox: editorLoader.item ? editorFrame : null

    function focusAdd() { addButton.forceActiveFocus() }
    // The sheet's first field takes the keyboard (Esc closes the sheet).
    function focusEditor() {
        if (editorLoader.item)
            editorLoader.item.focusFirstField()
    }

    spacing: 20

    NeuCard {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        topPadding: 18
        bottomPadding: 18
        leftPadding: 20
        rightPadding: 20

        ColumnLayout {
            width: parent.width
            spacing: 12

            RowLayout {
                visible: review.model ? review.model.hasPending : false
                Layout.fillWidth: true
                spacing: 8
                Rectangle {
                    width: 8
                    height: 8
                    radius: 4
                    color: NeuPalette.success
                }
                Text {
                    objectName: "countsText"
                    text: review.model ? review.model.countsText : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Black
                    color: NeuPalette.success
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "rangeText"
                    text: review.model ? review.model.rangeText : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: NeuPalette.muted
                }
            }

            SectionLabel {
                visible: review.model ? review.model.hasPending : false
                text: "Templates"
            }
            Column {
                Layout.fillWidth: true
                spacing: 12
                visible: children.length > 1
                Repeater {
                    model: review.model ? review.model.templateRows : []
                    ScheduleReviewRow {
                        required property var modelData
                        objectName: "templateRow"
                        width: parent.width
                        title: modelData.title
                        subtitle: modelData.subtitle
                        trailing: modelData.trailing
                        onClicked: review.model.openTemplate(modelData.id)
                    }
                }
            }
            SectionLabel {
                visible: review.model ? review.model.hasPending : false
                Layout.topMargin: 6
                text: "Sessions"
            }
            Column {
                Layout.fillWidth: true
                spacing: 12
                visible: children.length > 1
                Repeater {
                    model: review.model ? review.model.sessionRows : []
                    ScheduleReviewRow {
                        required property var modelData
                        objectName: "sessionRow"
                        width: parent.width
                        title: modelData.title
                        subtitle: modelData.subtitle
                        trailing: modelData.trailing
                        onClicked: review.model.openEditor(modelData.id)
                    }
                }
            }

            // The calendar's editor, on the import's own copy of the schedule.
            Rectangle {
                id: editorFrame
                visible: editorLoader.active
                Layout.fillWidth: true
                implicitHeight: editorLoader.height + 32
                radius: 14
                color: "white"

                Loader {
                    id: editorLoader
                    x: 16
                    y: 16
                    width: parent.width - 32
                    active: review.model !== null && review.model.editor !== null
                    sourceComponent: SessionEditorView {
                        objectName: "sessionEditor"
                        model: review.model.editor
                        onCancel: review.model.closeEditor()
                        onSave: review.model.saveEditor()
                        onRemove: review.model.removeEditor()
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.topMargin: 10
                implicitHeight: footer.implicitHeight + 11

                Rectangle {
                    width: parent.width
                    height: 1
                    color: NeuPalette.rule
                }
                RowLayout {
                    id: footer
                    y: 11
                    width: parent.width
                    spacing: 10

                    Text {
                        Layout.fillWidth: true
                        text: "Click a row to open it in the session editor before adding"
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: NeuPalette.muted
                        elide: Text.ElideRight
                    }
                    NeuButton {
                        objectName: "backButton"
                        kind: ButtonKind.Secondary
                        text: "Back"
                        onClicked: review.model.back()
                    }
                    NeuButton {
                        id: addButton
                        objectName: "addButton"
                        kind: ButtonKind.Plum
                        implicitHeight: 44
                        text: "Add to calendar →"
                        onClicked: review.model.addToCalendar()
                    }
                }
            }
        }
    }

    // The editor needs the row's whole width: help steps aside while it is open.
    NeuCard {
        visible: !editorLoader.active
        Layout.preferredWidth: 300
        Layout.alignment: Qt.AlignTop
        topPadding: 18
        bottomPadding: 18
        leftPadding: 20
        rightPadding: 20

        ColumnLayout {
            width: parent.width
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                SectionLabel { text: "Help" }
                Item { Layout.fillWidth: true }
                Text {
                    text: "?"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: NeuPalette.faint
                }
            }
            Repeater {
                model: [
                    { title: "Edit before adding", text: "Any row opens the normal session editor. Changes here apply to the import only." },
                    { title: "Recurring sessions", text: "Show once with their rule. The calendar expands them." },
                    { title: "Must-start-by", text: "Computed per occurrence from the next session after it; the editor shows it." },
                    { title: "After adding", text: "The calendar opens on the first week that has a new session." }
                ]
                ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        text: modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: NeuPalette.ink
                    }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.text
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: NeuPalette.muted
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
