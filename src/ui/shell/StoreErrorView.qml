import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessilor

// The window shown when the store cannot be opened: what failed, where the
// copy of the unopened store is, and the two ways out. It only asks: its owner
// picks the file, recovers and closes the window. "Start fresh" needs a second,
// confirming press. After a restore that left notes, its owner sets them and
// the window shows them in place of the failure, with one way on.
Rectangle {
    id: view

    property string detail
    property string backupPath
    // Whether the copy of the unopened store was made; the header says so either way.
    property bool copySaved: true
    // Set once "Start fresh" was pressed; it is never withdrawn.
    property bool confirmFresh: false
    // The restore's notes, one a line, and what was recovered; set once a
    // restore went through with notes.
    property string notes
    property string restoredMessage
    readonly property bool restored: notes.length > 0
    signal restoreRequested()
    signal startFreshConfirmed()
    signal continueRequested()

    // Once the button is shown: Return goes on.
    onRestoredChanged: if (restored) Qt.callLater(() => continueButton.forceActiveFocus())

    implicitWidth: 860
    implicitHeight: 560
    color: NeuPalette.base

    NeuCard {
        objectName: "card"
        anchors.centerIn: parent
        width: 760
        topPadding: 30
        leftPadding: 34
        bottomPadding: 28
        rightPadding: 34

        contentItem: ColumnLayout {
            spacing: 16

            RowLayout {
                spacing: 12

                AppIconBadge {
                    size: 40
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                }
                Column {
                    spacing: 2
                    Text {
                        objectName: "title"
                        text: view.restored ? "Tessilor restored your backup" : "Tessilor could not open its data"
                        textFormat: Text.PlainText
                        font.pixelSize: 22
                        font.weight: Font.Black
                        color: NeuPalette.ink
                    }
                    Text {
                        objectName: "headerLine"
                        text: view.restored
                              ? "Some of it was repaired or skipped, as listed below."
                              : view.copySaved
                                ? "Nothing has been changed. A copy of the store was saved first."
                                : "Nothing has been changed. No copy of the store could be saved."
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: NeuPalette.muted
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 220
                radius: 12
                color: "white"
                border.width: 1
                border.color: NeuPalette.border

                ScrollView {
                    id: detailScroll
                    objectName: "detailScroll"
                    anchors.fill: parent
                    anchors.margins: 14
                    clip: true
                    ScrollBar.vertical.policy: ScrollBar.AlwaysOn

                    TextEdit {
                        objectName: "detailText"
                        width: detailScroll.availableWidth
                        text: view.restored ? view.notes : view.detail
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        selectByKeyboard: true
                        wrapMode: TextEdit.Wrap
                        font.family: "monospace"
                        font.pixelSize: 12
                        color: NeuPalette.inkSecondary
                    }
                }
            }

            TextEdit {
                objectName: "backupLine"
                Layout.fillWidth: true
                text: view.restored ? view.restoredMessage
                                    : "Backup of the unopened store: " + view.backupPath
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: 12
                color: NeuPalette.muted
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                NeuButton {
                    objectName: "restore"
                    visible: !view.restored
                    kind: ButtonKind.Secondary
                    text: "Restore from JSON backup…"
                    onClicked: view.restoreRequested()
                }
                Item {
                    visible: !view.confirmFresh || view.restored
                    Layout.fillWidth: true
                }
                // Takes the room between the two buttons and wraps there.
                Text {
                    objectName: "freshWarning"
                    visible: view.confirmFresh && !view.restored
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    text: "This leaves the copy above in place and starts with an empty store."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: NeuPalette.danger
                }
                NeuButton {
                    id: startFresh
                    objectName: "startFresh"
                    visible: !view.restored
                    kind: ButtonKind.Danger
                    text: view.confirmFresh ? "Start fresh, I'm sure" : "Start fresh"
                    background: Rectangle {
                        radius: 10
                        color: "transparent"
                        border.width: 1
                        border.color: view.confirmFresh ? NeuPalette.danger : NeuPalette.dangerLine
                        FocusRing { control: startFresh }
                    }
                    onClicked: {
                        if (view.confirmFresh)
                            view.startFreshConfirmed()
                        else
                            view.confirmFresh = true
                    }
                }
                NeuButton {
                    id: continueButton
                    objectName: "continue"
                    visible: view.restored
                    kind: ButtonKind.Primary
                    text: "Continue"
                    onClicked: view.continueRequested()
                }
            }
        }
    }
}
