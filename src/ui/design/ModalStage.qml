import QtQuick
import Tessilor

// The content of a window that shows modals: its children, and above them
// the card of whatever `host` presents, with the children blurred behind it.
// It hands the host down, so every ModalOverlay inside presents to it.
// (The software renderer cannot blur; there the backdrop only dims, and the
// effects module is never loaded.)
Item {
    id: stage

    property ModalHost host: ModalHost {}
    default property alias content: page.data
    readonly property ModalPresentation presented: host ? host.presented : null
    readonly property bool canBlur: GraphicsInfo.api !== GraphicsInfo.Software
    // The layer keeps only a plain pointer to its effect, so the component is
    // the stage's child: the collector never frees it while the layer holds it.
    // Made only where it can run, and only for the first modal: the effects
    // module brings a shader compiler whose tables (some 7 MB) stay in memory
    // for as long as the process runs.
    property Component blur: null
    readonly property bool wantsBlur: canBlur && presented !== null
    onWantsBlurChanged: makeBlur()
    Component.onCompleted: makeBlur()

    function makeBlur() {
        if (wantsBlur && blur === null)
            blur = Qt.createComponent("ModalBlur.qml", Component.PreferSynchronous, stage)
    }

    ViewEnvironment.modalHost: host

    // Blurred through a layer, not hidden: the overlays inside must stay visible,
    // or they would withdraw the card they show.
    Item {
        id: page
        anchors.fill: parent
        // Nothing behind the card takes the keyboard or the mouse.
        enabled: stage.presented === null
        layer.enabled: stage.presented !== null && stage.blur !== null
        layer.effect: stage.blur
    }

    Loader {
        anchors.fill: parent
        active: stage.presented !== null
        sourceComponent: ModalChrome {
            objectName: "presentedModal"
            cardWidth: stage.presented.width
            content: stage.presented.content
            onDismissRequested: stage.presented.dismiss()
        }
    }
}
