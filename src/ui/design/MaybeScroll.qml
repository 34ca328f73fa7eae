import QtQuick
import QtQuick.Controls.Basic
import Tessilor

// A vertical scroll area with a visible scroll bar that does not clip its
// content. Children are stacked top-down at the area's width (give them
// width: parent.width or centre them); with `lazy`, rows come from `model`
// and `delegate` and are made only as they scroll into view. In a snapshot
// rendering nothing scrolls: the content is laid out from the top and cut
// off at the area's bottom. With `cutsAtEnds`, what scrolls past the area's
// top or bottom edge is cut there (so it never passes over what stands above
// or below), while the sides keep `sideRoom` for the content's shadows.
// `startRoom` and `endRoom` let the content scroll that much further down or
// up, so what stands under a window above the area can be brought clear.
Item {
    id: root

    property bool lazy: false
    property var model
    property Component delegate
    property bool cutsAtEnds: false
    property real sideRoom: 24
    property real startRoom: 0
    property real endRoom: 0
    default property alias content: stack.data
    readonly property bool snapshot: ViewEnvironment.isSnapshot
    readonly property Flickable flickable: lazy ? list : plain

    clip: snapshot

    // Tab may land on a control scrolled out of sight: it is brought into
    // view, so that a key never changes what cannot be seen. A control taller
    // than the area stays where it is while part of it shows.
    function reveal(item) {
        if (snapshot || !item)
            return
        const view = flickable
        let inside = false
        for (let i = item.parent; i; i = i.parent) {
            if (i === view.contentItem) {
                inside = true
                break
            }
        }
        if (!inside)
            return
        const top = item.mapToItem(view.contentItem, 0, 0).y
        const bottom = top + item.height
        const shownTop = view.contentY
        const shownBottom = view.contentY + view.height
        if (top >= shownTop && bottom <= shownBottom)
            return
        if (item.height > view.height && bottom > shownTop && top < shownBottom)
            return
        const first = view.originY - view.topMargin
        const last = Math.max(first, view.originY + view.contentHeight + view.bottomMargin - view.height)
        const wanted = top < shownTop ? top - 8 : Math.min(top - 8, bottom - view.height + 8)
        view.contentY = Math.max(first, Math.min(last, wanted))
    }
    Connections {
        target: root.Window.window
        enabled: !root.snapshot
        function onActiveFocusItemChanged() {
            root.reveal(root.Window.window ? root.Window.window.activeFocusItem : null)
        }
    }

    Item {
        id: ends
        x: -root.sideRoom
        width: root.width + 2 * root.sideRoom
        height: root.height
        clip: root.cutsAtEnds

        Flickable {
            id: plain
            visible: !root.lazy
            anchors.fill: parent
            anchors.leftMargin: root.sideRoom
            anchors.rightMargin: root.sideRoom
            interactive: !root.snapshot
            contentWidth: width
            contentHeight: stack.implicitHeight
            topMargin: root.startRoom
            bottomMargin: root.endRoom
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: !root.snapshot && plain.contentHeight + plain.topMargin + plain.bottomMargin > plain.height
                        ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            // A Flickable leaves its place as it is when the content shrinks
            // while a press or a wheel's movement holds it (a chip removed, a
            // section folded): the page would stand scrolled past its end, on
            // blank space. It goes back within the ends once nothing drags it.
            function keepInBounds() {
                if (dragging || flicking)
                    return
                const start = -topMargin
                const end = Math.max(start, contentHeight + bottomMargin - height)
                if (contentY > end)
                    contentY = end
                else if (contentY < start)
                    contentY = start
            }
            onContentHeightChanged: Qt.callLater(keepInBounds)
            onHeightChanged: Qt.callLater(keepInBounds)
            onTopMarginChanged: Qt.callLater(keepInBounds)
            onBottomMarginChanged: Qt.callLater(keepInBounds)
            onMovementEnded: keepInBounds()

            Column {
                id: stack
                width: plain.width
                spacing: 0
            }
        }

        ListView {
            id: list
            visible: root.lazy
            anchors.fill: parent
            anchors.leftMargin: root.sideRoom
            anchors.rightMargin: root.sideRoom
            interactive: !root.snapshot
            model: root.lazy ? root.model : null
            delegate: root.delegate
            spacing: 0
            topMargin: root.startRoom
            bottomMargin: root.endRoom
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: !root.snapshot && list.contentHeight + list.topMargin + list.bottomMargin > list.height
                        ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
        }
    }
}
