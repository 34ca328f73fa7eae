import QtQuick
import QtQuick.Layouts
import Tessilor

// The category editor at the top of the list: short name, name and colour of
// a new or existing category; Save and Delete go to the page.
ColumnLayout {
    id: editor

    required property QtObject page
    required property QtObject edit

    spacing: 10
    Keys.onEscapePressed: page.cancelCategoryEdit()

    SectionLabel {
        text: editor.edit.isNew ? "New category" : "Edit category"
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        NeuTextField {
            id: shortField
            objectName: "categoryShortName"
            Layout.preferredWidth: 220
            Layout.preferredHeight: 36
            placeholderText: "Short name"
            text: editor.edit.shortName
            onTextEdited: editor.edit.shortName = text
            Keys.onReturnPressed: editor.page.saveCategory()
            Keys.onEnterPressed: editor.page.saveCategory()
            Component.onCompleted: forceActiveFocus()
        }
        NeuTextField {
            objectName: "categoryName"
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            placeholderText: "Category name"
            text: editor.edit.name
            onTextEdited: editor.edit.name = text
            Keys.onReturnPressed: editor.page.saveCategory()
            Keys.onEnterPressed: editor.page.saveCategory()
        }
        ColourSwatches {
            colours: editor.page.categoryColors
            chosen: editor.edit.color
            onPicked: (colour) => editor.edit.color = colour
        }
    }

    Text {
        objectName: "categoryError"
        Layout.fillWidth: true
        visible: text !== ""
        text: editor.page.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: NeuPalette.danger
    }

    RowLayout {
        Layout.fillWidth: true

        ReminderTextButton {
            objectName: "deleteCategory"
            visible: !editor.edit.isNew
            text: "Delete category and its reminders"
            pixelSize: 12
            color: NeuPalette.danger
            onClicked: editor.page.deleteCategory()
        }
        Item { Layout.fillWidth: true }
        ReminderTextButton {
            objectName: "cancelCategory"
            text: "Cancel"
            pixelSize: 12
            color: NeuPalette.muted
            onClicked: editor.page.cancelCategoryEdit()
        }
        ReminderTextButton {
            objectName: "saveCategory"
            text: "Save"
            pixelSize: 12
            color: NeuPalette.plum
            onClicked: editor.page.saveCategory()
        }
    }
}
