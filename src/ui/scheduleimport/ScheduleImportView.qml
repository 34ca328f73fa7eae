import QtQuick
import QtQuick.Layouts
import Tessilor

// The schedule import page (section importSchedule): check a schedule file,
// resolve what it overlaps, review it, add it to the calendar.
Item {
    id: page

    property QtObject services
    property QtObject shell

    ScheduleImportModel {
        id: importModel
        services: page.services
    }
    readonly property ScheduleImportModel model: importModel

    // A file handed over waits with "Check it" focused, and the review with
    // "Add to calendar →", so the keyboard goes straight through.
    Component.onCompleted: {
        importModel.consumePending()
        if (importModel.loop.pasted !== "")
            Qt.callLater(scheduleLoop.focusCheck)
    }
    Connections {
        target: importModel
        function onStepChanged() {
            if (importModel.step === 3)
                Qt.callLater(scheduleReview.focusAdd)
            else if (importModel.step === 1)
                Qt.callLater(scheduleLoop.focusCheck)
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
            title: "Import schedule"
            subtitle: importModel.subtitle
            steps: importModel.steps
            current: importModel.step
            onCancel: importModel.leave()
        }

        ImportLoopView {
            id: scheduleLoop
            objectName: "scheduleLoop"
            visible: importModel.step < 3
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: importModel.loop
            onPassed: importModel.checkPassed()
        }

        ScheduleImportReview {
            id: scheduleReview
            objectName: "scheduleReview"
            visible: importModel.step === 3
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            model: importModel
        }
        Item {
            visible: importModel.step === 3
            Layout.fillHeight: true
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

    // The resolver over the loop while the file overlaps something.
    Loader {
        active: importModel.step === 2 && importModel.resolver !== null
        sourceComponent: ModalOverlay {
            cardWidth: 1100
            content: Component {
                ConflictResolverView {
                    objectName: "conflictResolver"
                    model: importModel.resolver
                }
            }
        }
    }
}
