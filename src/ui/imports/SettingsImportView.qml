import QtQuick
import QtQuick.Layouts
import Tessilor

// The settings import page (section importSettings): check a settings file,
// review what it would change, apply it.
Item {
    id: page

    property QtObject services
    property QtObject shell
    // The last error shows on this screen's own line, not in the shell's notice.
    readonly property bool showsLastError: true

    SettingsImportModel {
        id: importModel
        services: page.services
    }
    readonly property SettingsImportModel model: importModel

    // A file handed over waits with "Check it" focused, and the review with
    // "Apply settings →", so the keyboard goes straight through.
    Component.onCompleted: {
        importModel.consumePending()
        if (importModel.loop.pasted !== "")
            Qt.callLater(settingsLoop.focusCheck)
    }
    Connections {
        target: importModel
        function onHandedTextArrived() {
            Qt.callLater(settingsLoop.focusCheck)
        }
        function onStepChanged() {
            if (importModel.step === 1)
                Qt.callLater(settingsReview.focusApply)
            else
                Qt.callLater(settingsLoop.focusCheck)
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
            title: "Import settings"
            subtitle: importModel.step === 1 ? "Review what will change"
                                             : "Check a settings.json exported by Tessilor"
            steps: ["Check the file", "Review"]
            current: importModel.step
            onCancel: importModel.cancel()
        }

        ImportLoopView {
            id: settingsLoop
            objectName: "settingsLoop"
            visible: importModel.step === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: importModel.loop
            onPassed: importModel.checkPassed()
        }

        // Made only once a file passes: the page opens on the loop alone.
        Loader {
            id: settingsReview
            objectName: "settingsReview"
            active: importModel.step === 1
            visible: active
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: SettingsReview { model: importModel }

            function focusApply() {
                if (item)
                    item.focusApply()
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
        handed: importModel.handed
    }
    // The keyboard goes back to the page the answer leaves.
    Connections {
        target: importModel.handed
        function onAskingChanged() {
            if (!importModel.handed.asking)
                Qt.callLater(page.focusStep)
        }
    }
    function focusStep() {
        if (importModel.step === 1)
            settingsReview.focusApply()
        else
            settingsLoop.focusCheck()
    }
}
