import QtQuick
import QtQuick.Layouts
import Tessilor

// The reminders import page (section importReminders): copy the prompt,
// check the file the AI wrote, review its rows, add them to the reminders.
Item {
    id: page

    property QtObject services
    property QtObject shell
    // The last error shows on this screen's own line, not in the shell's notice.
    readonly property bool showsLastError: true

    RemindersImportPage {
        id: importPage
        services: page.services
    }
    readonly property RemindersImportPage model: importPage

    Component.onCompleted: {
        importPage.consumePending()
        if (importPage.loop.pasted !== "")
            Qt.callLater(remindersLoop.focusCheck)
    }
    Connections {
        target: importPage
        function onHandedTextArrived() {
            Qt.callLater(remindersLoop.focusCheck)
        }
        function onStepChanged() {
            if (importPage.step === 2)
                Qt.callLater(remindersReview.focusCommit)
            else
                Qt.callLater(remindersLoop.focusCheck)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 22
        anchors.bottomMargin: 22
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        spacing: 18

        ImportHeader {
            Layout.fillWidth: true
            title: "Import reminders"
            subtitle: importPage.step === 2
                      ? "Review what will be added"
                      : "Hand your notes, a plan, a list or an export to an AI and bring back a deadlines file"
            steps: ["Copy prompt", "Check the file", "Review"]
            current: importPage.step
            onCancel: importPage.cancel()
        }

        ImportLoopView {
            id: remindersLoop
            objectName: "remindersLoop"
            visible: importPage.step === 1
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: importPage.loop
            onPassed: importPage.checkPassed()
        }

        RowLayout {
            visible: importPage.step === 2
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 20

            RemindersReviewTable {
                id: remindersReview
                objectName: "remindersReview"
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: importPage.review
                onBack: importPage.back()
                onCommit: importPage.commit()
            }
            ImportHelpCard {
                Layout.preferredWidth: 300
                Layout.alignment: Qt.AlignTop
                entries: importPage.help
            }
        }

        Text {
            objectName: "pageError"
            Layout.fillWidth: true
            visible: text !== ""
            text: page.services ? page.services.lastError : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: NeuPalette.danger
        }
    }

    HandedImportQuestion {
        handed: importPage.handed
    }
    // The keyboard goes back to the page the answer leaves.
    Connections {
        target: importPage.handed
        function onAskingChanged() {
            if (!importPage.handed.asking)
                Qt.callLater(page.focusStep)
        }
    }
    function focusStep() {
        if (importPage.step === 2)
            remindersReview.focusCommit()
        else
            remindersLoop.focusCheck()
    }
}
