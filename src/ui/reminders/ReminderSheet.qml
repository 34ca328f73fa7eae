import QtQuick
import QtQuick.Layouts
import Tessilor

// The dialog in which one reminder is added or edited. It edits `edit` in
// place and never touches the store: saving, deleting, cancelling and making
// a category are the page's (`page`), which closes the sheet.
ColumnLayout {
    id: sheet

    required property QtObject page
    required property QtObject edit

    // The sheet's own state, fresh each time it is shown.
    property bool leadOpen: false
    property bool newCategoryOpen: false
    property string newShort: ""
    property string newName: ""
    property string newColor: "#397097"
    property string categoryNote: ""
    // A still rendering draws the title and notes as text and opens no menu.
    readonly property bool snapshot: ViewEnvironment.isSnapshot

    // Kept in view under the scrolling fields when shown as a modal.
    readonly property Item footer: buttons.bar

    readonly property string primaryTitle: edit.dueIsSunday
                                           ? (edit.isNew ? "Add on Sunday anyway" : "Save on Sunday anyway")
                                           : (edit.isNew ? "Add reminder" : "Save changes")

    spacing: 24
    Keys.onEscapePressed: page.cancelEdit()

    function trimSpacesAndTabs(text) {
        return text.replace(/^[ \t]+|[ \t]+$/g, "")
    }

    function createCategory() {
        const shortName = trimSpacesAndTabs(newShort)
        if (shortName === "") {
            categoryNote = "A short name is needed."
            return
        }
        const id = page.createCategory(shortName, trimSpacesAndTabs(newName), newColor)
        if (id === "") {
            categoryNote = page.error !== "" ? page.error
                                             : "A category called " + shortName + " already exists."
            return
        }
        edit.categoryId = id
        newShort = ""
        newName = ""
        categoryNote = ""
        newCategoryOpen = false
    }

    function save() {
        if (edit.canSave)
            page.saveReminder()
    }

    ModalHeader {
        Layout.fillWidth: true
        title: sheet.edit.isNew ? "New reminder" : "Edit reminder"

        ReminderTextButton {
            objectName: "closeSheet"
            text: "\u00D7"
            pixelSize: 20
            color: NeuPalette.faint
            Accessible.name: "Close"
            onClicked: sheet.page.cancelEdit()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SectionLabel { text: "What" }
        NeuTextField {
            id: titleField
            objectName: "reminderTitle"
            visible: !sheet.snapshot
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            font.pixelSize: 20
            font.weight: Font.Bold
            text: sheet.edit.title
            onTextEdited: sheet.edit.title = text
            Keys.onReturnPressed: sheet.save()
            Keys.onEnterPressed: sheet.save()
        }
        Rectangle {
            objectName: "snapshotTitle"
            visible: sheet.snapshot
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            radius: 14
            color: "white"
            border.width: 1
            border.color: NeuPalette.border
            Text {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                verticalAlignment: Text.AlignVCenter
                text: sheet.edit.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 20
                font.weight: Font.Bold
                color: NeuPalette.ink
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        SectionLabel { text: "Category" }
        Flow {
            Layout.fillWidth: true
            spacing: 8

            Repeater {
                model: sheet.page.categoryChoices
                ReminderChip {
                    required property var modelData
                    objectName: "categoryChip_" + modelData.id
                    text: modelData.shortName
                    dotColor: modelData.color
                    selected: sheet.edit.categoryId === modelData.id
                    onClicked: sheet.edit.categoryId = modelData.id
                }
            }
            ReminderChip {
                objectName: "newCategoryChip"
                text: "+ New category"
                selected: sheet.newCategoryOpen
                onClicked: sheet.newCategoryOpen = !sheet.newCategoryOpen
            }
        }
        FoldOut {
            objectName: "newCategoryFold"
            Layout.fillWidth: true
            open: sheet.newCategoryOpen
            duration: 150
            Rectangle {
                objectName: "newCategoryForm"
                width: parent.width
                implicitHeight: form.implicitHeight + 20
                radius: 12
                color: NeuPalette.base

                ColumnLayout {
                    id: form
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 8

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        NeuTextField {
                            objectName: "newCategoryShort"
                            Layout.preferredWidth: 160
                            Layout.preferredHeight: 36
                            placeholderText: "Short name"
                            text: sheet.newShort
                            onTextEdited: sheet.newShort = text
                            Keys.onReturnPressed: sheet.createCategory()
                            Keys.onEnterPressed: sheet.createCategory()
                        }
                        NeuTextField {
                            objectName: "newCategoryName"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 36
                            placeholderText: "Category name"
                            text: sheet.newName
                            onTextEdited: sheet.newName = text
                            Keys.onReturnPressed: sheet.createCategory()
                            Keys.onEnterPressed: sheet.createCategory()
                        }
                        ColourSwatches {
                            colours: sheet.page.categoryColors
                            chosen: sheet.newColor
                            onPicked: (colour) => sheet.newColor = colour
                        }
                        NeuButton {
                            objectName: "newCategoryAdd"
                            text: "Add"
                            kind: ButtonKind.Primary
                            Layout.preferredHeight: 36
                            onClicked: sheet.createCategory()
                        }
                    }
                    Text {
                        objectName: "categoryNote"
                        visible: sheet.categoryNote !== ""
                        Layout.fillWidth: true
                        text: sheet.categoryNote
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: NeuPalette.danger
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        SectionLabel { text: "Kind" }
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: sheet.page.kindChoices
                ReminderChip {
                    required property var modelData
                    objectName: "kindChip_" + modelData.kind
                    text: modelData.icon + " " + modelData.label
                    selected: sheet.edit.kind === modelData.kind
                    onClicked: sheet.edit.kind = modelData.kind
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 16
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: 8
            SectionLabel { text: "Due date" }
            DateField {
                objectName: "dueDate"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                date: sheet.edit.due
                onEdited: (value) => sheet.edit.due = value
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: 8
            SectionLabel { text: "Due time" }
            TimeField {
                objectName: "dueTime"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                date: sheet.edit.due
                onEdited: (value) => sheet.edit.due = value
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        SectionLabel { text: "Notes \u00B7 optional" }
        Rectangle {
            objectName: "notesBox"
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            radius: 12
            color: "white"
            border.width: 1
            border.color: notes.activeFocus ? NeuPalette.plum : NeuPalette.border

            Text {
                objectName: "snapshotNotes"
                visible: sheet.snapshot
                anchors.fill: parent
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                text: sheet.edit.notes
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                clip: true
                font.pixelSize: 14
                color: NeuPalette.ink
            }
            // The whole box is the editor: a press in its margins types at the end.
            MouseArea {
                anchors.fill: parent
                enabled: !sheet.snapshot
                cursorShape: Qt.IBeamCursor
                onPressed: {
                    notes.forceActiveFocus(Qt.MouseFocusReason)
                    notes.cursorPosition = notes.length
                }
            }
            Flickable {
                id: notesScroll
                visible: !sheet.snapshot
                anchors.fill: parent
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                contentWidth: width
                contentHeight: notes.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                TextEdit {
                    id: notes
                    objectName: "reminderNotes"
                    width: notesScroll.width
                    // At least the box's height, so a press below the text lands here.
                    height: Math.max(implicitHeight, notesScroll.height)
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 14
                    color: NeuPalette.ink
                    selectByMouse: true
                    selectionColor: NeuPalette.plumLine
                    selectedTextColor: NeuPalette.ink
                    activeFocusOnTab: true
                    // Tab moves on rather than typing a tab.
                    KeyNavigation.priority: KeyNavigation.BeforeItem
                    Keys.onTabPressed: (event) => { nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason) }
                    Keys.onBacktabPressed: (event) => { nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason) }
                    text: sheet.edit.notes
                    onTextChanged: if (text !== sheet.edit.notes) sheet.edit.notes = text
                    onCursorRectangleChanged: {
                        if (cursorRectangle.y + cursorRectangle.height > notesScroll.contentY + notesScroll.height)
                            notesScroll.contentY = cursorRectangle.y + cursorRectangle.height - notesScroll.height
                        else if (cursorRectangle.y < notesScroll.contentY)
                            notesScroll.contentY = cursorRectangle.y
                    }
                }
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: leadLayout.implicitHeight + 28
        radius: 12
        color: Hex.color("#F1EBF5")

        RowLayout {
            id: leadLayout
            anchors.fill: parent
            anchors.topMargin: 14
            anchors.bottomMargin: 14
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 12

            Flow {
                Layout.fillWidth: true
                objectName: "leadText"
                Text {
                    text: "Shows on lock screens from "
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: NeuPalette.plumDeep
                }
                Text {
                    objectName: "leadFrom"
                    text: sheet.edit.visibleFromText
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    color: NeuPalette.plumDeep
                }
                Text {
                    objectName: "leadSuffix"
                    text: sheet.edit.leadSuffix
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: NeuPalette.plumDeep
                }
            }
            ReminderTextButton {
                id: leadButton
                objectName: "leadButton"
                text: sheet.edit.leadHours === undefined ? "change for this one" : "use the setting"
                color: NeuPalette.plumDeep
                underline: true
                onClicked: sheet.leadOpen = !sheet.leadOpen

                Loader {
                    objectName: "leadMenu"
                    anchors.fill: parent
                    active: !sheet.snapshot
                    sourceComponent: TessilorPopover {
                        focusReturn: leadButton
                        open: sheet.leadOpen
                        onDismissed: sheet.leadOpen = false
                        content: TessilorListPicker {
                            options: sheet.page.leadOptions
                            selected: sheet.edit.effectiveLead
                            label: (hours) => sheet.edit.leadLabel(hours)
                            onPick: (hours) => {
                                sheet.edit.chooseLead(hours)
                                sheet.leadOpen = false
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "sundayWarning"
        visible: sheet.edit.dueIsSunday
        Layout.fillWidth: true
        implicitHeight: warning.implicitHeight + 24
        radius: 12
        color: NeuPalette.plumTint
        border.width: 1
        border.color: NeuPalette.plum

        Text {
            id: warning
            anchors.fill: parent
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            text: "This is due on a Sunday and Sabbath mode is on. Pick another day, or add it on Sunday anyway."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize + 6
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: NeuPalette.plumDeep
        }
    }

    Text {
        objectName: "sheetError"
        visible: text !== ""
        Layout.fillWidth: true
        text: sheet.page.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: NeuPalette.danger
    }

    ModalButtonRow {
        id: buttons
        objectName: "sheetButtons"
        Layout.fillWidth: true
        spacing: 10

        NeuButton {
            objectName: "deleteReminder"
            visible: !sheet.edit.isNew
            text: "Delete reminder"
            kind: ButtonKind.Danger
            Layout.preferredHeight: 44
            onClicked: sheet.page.deleteReminder()
        }
        Item { Layout.fillWidth: true }
        NeuButton {
            objectName: "cancelReminder"
            text: "Cancel"
            kind: ButtonKind.Secondary
            Layout.preferredHeight: 44
            onClicked: sheet.page.cancelEdit()
        }
        NeuButton {
            objectName: "saveReminder"
            text: sheet.primaryTitle
            kind: sheet.edit.dueIsSunday ? ButtonKind.Danger : ButtonKind.Plum
            enabled: sheet.edit.canSave
            Layout.preferredHeight: 44
            onClicked: sheet.save()
        }
    }

    Component.onCompleted: {
        if (!ViewEnvironment.isSnapshot)
            titleField.forceActiveFocus()
    }
}
