import QtQuick
import Tessilor

// Shows a modal card. Place it in a screen while the modal is open and
// remove it (or make it invisible) to close it: while it is on screen it
// hands its card (`cardWidth`, `content`, fixed when it appears) to the
// ModalHost found in ViewEnvironment.modalHost, and it withdraws that card
// when it leaves. dismissRequested() follows a tap on the backdrop.
// In a snapshot rendering it draws the card in its own place instead.
Item {
    id: overlay

    property real cardWidth: 480
    property Component content
    signal dismissRequested()

    readonly property bool snapshot: ViewEnvironment.isSnapshot
    readonly property ModalHost host: ViewEnvironment.modalHost
    // What this overlay handed over, and to which host.
    property ModalPresentation presentation: null
    property ModalHost presentedTo: null
    property bool completed: false

    implicitWidth: 0
    implicitHeight: 0

    function sync() {
        const wanted = completed && visible && !snapshot && host !== null
        if (presentation !== null && (!wanted || presentedTo !== host)) {
            presentedTo.withdraw(presentation)
            presentation = null
            presentedTo = null
        }
        if (wanted && presentation === null) {
            presentedTo = host
            presentation = host.present(cardWidth, content)
            presentation.dismissRequested.connect(overlay.dismissRequested)
        }
    }

    onVisibleChanged: sync()
    onSnapshotChanged: sync()
    onHostChanged: sync()
    Component.onCompleted: {
        completed = true
        sync()
    }
    Component.onDestruction: {
        if (presentation !== null && presentedTo !== null)
            presentedTo.withdraw(presentation)
    }

    Loader {
        active: overlay.snapshot
        anchors.fill: parent
        sourceComponent: ModalChrome {
            cardWidth: overlay.cardWidth
            content: overlay.content
            onDismissRequested: overlay.dismissRequested()
        }
    }
}
