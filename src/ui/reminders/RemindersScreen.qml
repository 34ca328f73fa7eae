import QtQuick
import QtQuick.Layouts
import Tessilor

// The reminders page: every category as a card with its reminders, the
// category editor above them and the reminder sheet over the page.
Item {
    id: screen

    property QtObject services
    property QtObject shell

    // A still rendering's fixed now and scene.
    readonly property var fixedNow: ViewEnvironment.snapshotNow
    readonly property var scene: ViewEnvironment.snapshotScene

    RemindersModel {
        id: remindersPage
        services: screen.services
        snapshotNow: screen.fixedNow
        snapshotScene: screen.scene
    }
    // The reminder the sheet shows: the one being edited, else the scene's.
    readonly property ReminderEdit sheetEdit: remindersPage.editing !== null ? remindersPage.editing
                                                                             : remindersPage.sceneEdit

    // The keyboard starts on the page's first action and comes back to it
    // when an editor closes.
    Component.onCompleted: addButton.forceActiveFocus()
    Component.onDestruction: remindersPage.leave()
    Connections {
        target: remindersPage
        function onEditingChanged() { if (remindersPage.editing === null) addButton.forceActiveFocus() }
        function onCategoryEditChanged() { if (remindersPage.categoryEdit === null) addButton.forceActiveFocus() }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 22
        anchors.bottomMargin: 22
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        spacing: 18

        RowLayout {
            Layout.fillWidth: true

            PageTitle { text: "Reminders" }
            Item { Layout.fillWidth: true }
            NeuButton {
                id: addButton
                objectName: "addReminder"
                text: "+ Reminder"
                kind: ButtonKind.Plum
                Layout.preferredHeight: 40
                onClicked: remindersPage.addReminder()
            }
            NeuButton {
                objectName: "addCategory"
                text: "+ Category"
                kind: ButtonKind.Secondary
                Layout.preferredHeight: 40
                onClicked: remindersPage.addCategory()
            }
            NeuButton {
                objectName: "importReminders"
                text: "Import reminders JSON"
                kind: ButtonKind.Secondary
                Layout.preferredHeight: 40
                onClicked: remindersPage.importReminders()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 22

        MaybeScroll {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop

            Item {
                width: parent.width
                implicitHeight: cards.implicitHeight

            Column {
                id: cards
                // Room for the cards' shadows and the scroll bar.
                x: 10
                width: parent.width - 24
                topPadding: 10
                bottomPadding: 10
                spacing: 16

                NeuCard {
                    visible: remindersPage.categoryEdit !== null
                    width: parent.width
                    topPadding: 18
                    bottomPadding: 18
                    leftPadding: 20
                    rightPadding: 20
                    contentItem: Loader {
                        active: remindersPage.categoryEdit !== null
                        sourceComponent: CategoryEditor {
                            page: remindersPage
                            edit: remindersPage.categoryEdit
                        }
                    }
                }

                NeuCard {
                    objectName: "emptyState"
                    visible: !remindersPage.hasCategories
                    width: parent.width
                    topPadding: 18
                    bottomPadding: 18
                    leftPadding: 20
                    rightPadding: 20
                    contentItem: Text {
                        text: "No categories yet. Add one, or use Import to bring in a list."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        color: NeuPalette.muted
                    }
                }

                Repeater {
                    model: remindersPage.categories
                    CategoryCard {
                        required property var modelData
                        width: parent.width
                        category: modelData
                        onAddRequested: (id) => remindersPage.addReminderIn(id)
                        onEditCategoryRequested: (id) => remindersPage.editCategory(id)
                        onEditReminderRequested: (id) => remindersPage.editReminder(id)
                    }
                }

                Text {
                    objectName: "pageMessage"
                    visible: text !== ""
                    width: parent.width
                    text: remindersPage.editing === null && remindersPage.categoryEdit === null && remindersPage.error !== ""
                          ? remindersPage.error : remindersPage.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: remindersPage.editing === null && remindersPage.categoryEdit === null && remindersPage.error !== ""
                           ? NeuPalette.danger : NeuPalette.muted
                }
            }
            }
        }

        // The lock-screen behaviour of reminders.
        NeuCard {
            objectName: "lockScreenCard"
            Layout.preferredWidth: 340
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 10
            topPadding: 18
            bottomPadding: 18
            leftPadding: 20
            rightPadding: 20
            contentItem: LockScreenBehaviourPanel {
                services: screen.services
            }
        }
        }
    }

    ModalOverlay {
        anchors.fill: parent
        visible: screen.sheetEdit !== null
        cardWidth: 760
        // The sheet goes before its edit does.
        content: Loader {
            readonly property Item footer: item ? item.footer : null
            active: screen.sheetEdit !== null
            sourceComponent: ReminderSheet {
                page: remindersPage
                edit: screen.sheetEdit
            }
        }
        onDismissRequested: remindersPage.cancelEdit()
    }
}
