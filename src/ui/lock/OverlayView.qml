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
    // Room the card's shadow reaches beside and below it (CardShadow), kept
    // inside what the scroller shows: the shadow is never cut square at the
    // card's edges, which would leave dark squares behind its corners.
    readonly property real shadowSide: 20
    readonly property real shadowBelow: 50
    readonly property real cardWidth: Math.min(view.screenSize.width - 128, 760)
    readonly property real tallestCard: view.screenSize.height - 128 - view.holdRoom
    readonly property bool scrolls: card.height > view.tallestCard
    // A question or Lord's Day card taller than that keeps its rounded
    // outline whole on screen: the outline stays put and the card's content
    // scrolls inside it, cut clear of the rounded corners.
    readonly property bool restDay: view.model.card === OverlayModel.RestDay
    readonly property bool scrollsInside: scrolls && (view.model.card === OverlayModel.Question || restDay)
    // The Lord's Day card casts no shadow: its outline takes the room below too.
    readonly property real outlineHeight: view.boxHeight - (view.restDay ? 0 : view.shadowBelow)
    readonly property real cardRadius: 24
    readonly property real boxHeight: Math.min(card.height, view.tallestCard)
    readonly property real boxTop: (view.height - view.boxHeight - view.holdRoom) / 2

    Rectangle {
        anchors.fill: parent
        color: view.background
        // Every click lands here, never on what lies behind.
        MouseArea { anchors.fill: parent }
    }

    Item {
        objectName: "cardOutline"
        visible: view.showsCard && view.scrollsInside
        x: (view.width - width) / 2
        y: view.boxTop
        width: card.width
        height: view.outlineHeight
        CardShadow { visible: !view.restDay; anchors.fill: parent; radius: view.cardRadius }
        Rectangle {
            anchors.fill: parent
            radius: view.cardRadius
            color: view.restDay && card.item ? card.item.frameColour : "white"
        }
    }

    Flickable {
        id: scroller
        objectName: "cardScroller"
        visible: view.showsCard
        anchors.horizontalCenter: parent.horizontalCenter
        y: view.boxTop + (view.scrollsInside ? view.cardRadius : 0)
        width: view.scrollsInside ? card.width : view.cardWidth + 2 * view.shadowSide
        height: view.scrollsInside ? view.outlineHeight - 2 * view.cardRadius
                                   : view.boxHeight
        contentWidth: width
        contentHeight: stack.height
        boundsBehavior: Flickable.StopAtBounds
        // A card that fits is drawn whole, shadow and all; one that scrolls
        // is cut at the scroller's ends.
        clip: view.scrolls
        // A card taller than the screen shows that it scrolls, with the bar
        // inside the card's frame, clear of its rounded corners.
        ScrollBar.vertical: ScrollBar {
            objectName: "cardScrollBar"
            parent: view
            z: 1
            x: scroller.x + card.x + card.width - width - 6
            y: scroller.y + (view.scrollsInside ? 0 : 12)
            height: view.scrollsInside ? scroller.height
                                       : scroller.height - (view.scrolls ? view.shadowBelow : 0) - 24
            policy: view.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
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

        Item {
            id: stack
            width: scroller.width
            height: view.scrollsInside ? card.height - 2 * view.cardRadius
                                       : card.height + (view.scrolls ? view.shadowBelow : 0)

            // As wide as the card asks for (the Lord's Day card is narrower),
            // up to the lock's width, centred.
            Loader {
                id: card
                width: item && item.implicitWidth > 0 ? Math.min(item.implicitWidth, view.cardWidth)
                                                      : view.cardWidth
                x: (parent.width - width) / 2
                // Inside the outline the card's own rounded ends lie under
                // the outline's.
                y: view.scrollsInside ? -view.cardRadius : 0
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
        y: view.boxTop + view.boxHeight + 12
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
            // Scrolled inside the outline, which draws the frame.
            framed: !view.scrollsInside
            onRevealRequested: (item) => scroller.reveal(item)
        }
    }
    Component {
        id: fallbackCard
        FallbackCard {}
    }
}
