import QtQuick
import QtQuick.Controls.Basic
import Tessilor

// What a lock window shows: the background by kind of lock and, on the key
// screen, the lock's card with the Esc-hold bar under it.
Item {
    id: view

    required property OverlayModel model
    required property bool showsCard
    required property size screenSize

    readonly property bool nag: model.kind === OverlayModel.SessionNag
                                || model.kind === OverlayModel.SabbathNag
    // Without a compositor nothing shows through: a question lock is drawn
    // on a solid dark grey instead of the dimmed desktop.
    readonly property color background: nag ? SessionPalette.plum
                                            : (model.opaque ? QuizPalette.opaqueBackdrop : StateColour.backdrop)
    // Kept below the card, outside what scrolls: the hold's progress stays in sight.
    readonly property real holdRoom: 12 + holdBar.height

    Rectangle {
        anchors.fill: parent
        color: view.background
        // Every click lands here, never on what lies behind.
        MouseArea { anchors.fill: parent }
    }

    Flickable {
        id: scroller
        objectName: "cardScroller"
        visible: view.showsCard
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -view.holdRoom / 2
        width: Math.min(view.screenSize.width - 128, 760)
        height: Math.min(contentHeight, view.screenSize.height - 128 - view.holdRoom)
        contentWidth: width
        contentHeight: stack.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // A card taller than the screen shows that it scrolls.
        ScrollBar.vertical: ScrollBar {
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        // Scrolls just enough to bring `item` (inside the card) into view,
        // its top first when it is taller than the view; again as the card
        // grows around it (a panel unfolding), until the user scrolls.
        property Item revealing: null
        function reveal(item) {
            revealing = item
            scrollTo(item)
        }
        function scrollTo(item) {
            if (!item || contentHeight <= height)
                return
            const top = item.mapToItem(stack, 0, 0).y
            let y = contentY
            if (top + item.height > y + height)
                y = top + item.height - height
            if (top < y)
                y = top
            contentY = Math.max(0, Math.min(y, contentHeight - height))
        }
        onContentHeightChanged: scrollTo(revealing)
        onHeightChanged: scrollTo(revealing)
        onMovementStarted: revealing = null
        function contains(item) {
            for (let it = item; it; it = it.parent)
                if (it === stack)
                    return true
            return false
        }
        // Keys move the focus through the card: what gets it comes into view.
        readonly property Item focused: Window.activeFocusItem
        onFocusedChanged: if (contains(focused)) reveal(focused)

        Column {
            id: stack
            width: scroller.width

            Loader {
                id: card
                width: parent.width
                active: view.showsCard
                sourceComponent: view.model.card === OverlayModel.Question ? questionCard
                                 : view.model.card === OverlayModel.StartNag ? startNagCard
                                 : view.model.card === OverlayModel.RestDay ? restDayCard
                                 : fallbackCard
            }

        }
    }

    EscHoldBar {
        id: holdBar
        objectName: "escHoldBar"
        anchors.top: scroller.bottom
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        visible: view.showsCard && opacity > 0
        progress: view.model.escProgress
    }

    Component {
        id: questionCard
        QuizView {
            session: view.model.session
            overlay: view.model
            onRevealRequested: (item) => scroller.reveal(item)
        }
    }
    Component {
        id: startNagCard
        StartNagView {
            model: nagModel
            StartNagModel {
                id: nagModel
                engine: view.model.sessionEngine
            }
        }
    }
    Component {
        id: restDayCard
        RestDayCard {
            engine: view.model.sabbathEngine
            onRevealRequested: (item) => scroller.reveal(item)
        }
    }
    Component {
        id: fallbackCard
        FallbackCard {}
    }
}
