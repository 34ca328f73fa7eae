import QtQuick
import QtQuick.Layouts
import Tessilor

// The schedule import page (section importSchedule): check a schedule file,
// resolve what it overlaps, review it, add it to the calendar.
Item {
    id: page

    property QtObject services
    property QtObject shell
    // The last error shows on this screen's own line, not in the shell's notice.
    readonly property bool showsLastError: true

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
        function onHandedTextArrived() {
            Qt.callLater(scheduleLoop.focusCheck)
        }
        function onStepChanged() {
            if (importModel.step === 3)
                Qt.callLater(scheduleReview.focusAdd)
            else if (importModel.step === 1)
                Qt.callLater(scheduleLoop.focusCheck)
        }
        // The keyboard goes into an opened editor and back to "Add to
        // calendar →" when it closes on the review.
        function onEditorChanged() {
            if (importModel.editor !== null)
                Qt.callLater(page.showEditor)
            else if (importModel.step === 3)
                Qt.callLater(scheduleReview.focusAdd)
        }
    }

    function showEditor() {
        scheduleReview.focusEditor()
        page.reveal(scheduleReview.editorBox)
    }
    // Scrolls the review so that `item` (inside it) is in view, top first.
    function reveal(item) {
        if (!item || !reviewScroll.visible)
            return
        const flick = reviewScroll.flickable
        const top = item.mapToItem(scheduleReview, 0, 0).y
        const bottom = top + item.height
        const maxY = Math.max(0, flick.contentHeight - flick.height)
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top - 8)
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(maxY, Math.min(top - 8, bottom - flick.height + 8))
    }
    // Tab moves through the review and the editor: keep the focus in view.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() {
            const item = page.Window.window ? page.Window.window.activeFocusItem : null
            if (item && page.isInside(item, scheduleReview))
                page.reveal(item)
        }
    }
    function isInside(item, ancestor) {
        for (let i = item; i; i = i.parent) {
            if (i === ancestor)
                return true
        }
        return false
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

        MaybeScroll {
            id: reviewScroll
            visible: importModel.step === 3
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            ScheduleImportReview {
                id: scheduleReview
                objectName: "scheduleReview"
                width: parent.width
                model: importModel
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

    // The resolver over the loop while the file overlaps something; it steps
    // aside while the page asks about a file handed over.
    Loader {
        active: importModel.step === 2 && importModel.resolver !== null && !importModel.handed.asking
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
        if (importModel.step === 3)
            scheduleReview.focusAdd()
        else if (importModel.step === 1)
            scheduleLoop.focusCheck()
    }
}
