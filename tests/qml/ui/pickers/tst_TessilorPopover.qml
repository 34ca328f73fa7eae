import QtQuick
import QtQuick.Window
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "TessilorPopover"
    when: windowShown

    // Items live in a window of their own, where the test's mouse reaches them.
    Component {
        id: windowComponent
        Window { width: 600; height: 500; visible: true }
    }

    property Window win

    function init() {
        win = createTemporaryObject(windowComponent, testCase)
        win.requestActivate()
        tryVerify(() => win.active)
        // On X11 the scene takes the focus a moment after the window is active.
        tryVerify(() => win.contentItem.activeFocus)
    }

    Component {
        id: anchorComponent
        Rectangle {
            id: anchor
            property bool flag: false
            property int dismissals: 0
            property real contentHeight: 80
            property alias popover: popover
            x: 100; y: 40; width: 160; height: 40
            color: "lightgrey"
            TessilorPopover {
                id: popover
                open: anchor.flag
                onDismissed: { anchor.dismissals++; anchor.flag = false }
                content: Rectangle {
                    objectName: "card"
                    implicitWidth: 200
                    implicitHeight: anchor.contentHeight
                    color: "white"
                }
            }
        }
    }

    Component {
        id: lowAnchorComponent
        Rectangle {
            property alias popover: popover
            x: 100; y: 440; width: 160; height: 40
            TessilorPopover {
                id: popover
                content: Rectangle { implicitWidth: 200; implicitHeight: 200 }
            }
        }
    }

    function openAnchor() {
        const anchor = createTemporaryObject(anchorComponent, win.contentItem)
        anchor.flag = true
        tryVerify(() => anchor.popover.shown)
        return anchor
    }

    function test_opensOnTheNextTurnBelowItsControl() {
        const anchor = createTemporaryObject(anchorComponent, win.contentItem)
        anchor.flag = true
        verify(!anchor.popover.shown, "not shown within the update that opened it")
        tryVerify(() => anchor.popover.shown)
        const card = anchor.popover.contentItem
        const topLeft = card.mapToItem(anchor, 0, 0)
        verify(topLeft.y >= anchor.height, "below the control")
        fuzzyCompare(topLeft.x + card.width / 2, anchor.width / 2, 1)
        compare(card.width, 200)
    }

    function test_opensAboveWhenThereIsNoRoomBelow() {
        const anchor = createTemporaryObject(lowAnchorComponent, win.contentItem)
        anchor.popover.open = true
        tryVerify(() => anchor.popover.shown)
        verify(anchor.popover.contentItem.mapToItem(anchor, 0, 0).y + 200 <= 0)
    }

    function test_closingTheFlagClosesAtOnceWithoutADismissal() {
        const anchor = openAnchor()
        anchor.flag = false
        verify(!anchor.popover.shown)
        compare(anchor.dismissals, 0)
    }

    function test_closingByItselfClearsTheFlag_data() {
        return [
            { tag: "a click outside", close: "click" },
            { tag: "Esc", close: "escape" },
        ]
    }

    function test_closingByItselfClearsTheFlag(data) {
        const anchor = openAnchor()
        const first = anchor.popover.contentItem
        if (data.close === "click")
            mouseClick(win.contentItem, 550, 450)
        else
            keyClick(Qt.Key_Escape)
        tryVerify(() => !anchor.popover.shown)
        compare(anchor.dismissals, 1)
        compare(anchor.flag, false)

        // Open again: new content, made afresh.
        anchor.flag = true
        tryVerify(() => anchor.popover.shown)
        verify(anchor.popover.contentItem !== first)
    }

    function test_anOwnerThatIgnoresTheDismissalStillSeesTheFlagCleared() {
        const anchor = createTemporaryObject(lowAnchorComponent, win.contentItem)
        anchor.popover.open = true
        tryVerify(() => anchor.popover.shown)
        keyClick(Qt.Key_Escape)
        compare(anchor.popover.open, false)
    }

    function test_contentChangesInPlace() {
        const anchor = openAnchor()
        const card = anchor.popover.contentItem
        const before = card.mapToItem(null, 0, 0)
        anchor.contentHeight = 160
        compare(anchor.popover.contentItem, card, "not re-created")
        compare(card.height, 160, "the popover follows its content's size")
        compare(card.mapToItem(null, 0, 0).y, before.y, "not moved")
        verify(anchor.popover.shown)
    }

    // The popover goes with its control and reports the close, so the
    // control does not bring it back when it shows again.
    function test_anOpenPopoverGoesWithItsControl_data() {
        return [
            { tag: "hidden", go: "hide" },
            { tag: "taken out of its window", go: "remove" },
        ]
    }
    function test_anOpenPopoverGoesWithItsControl(data) {
        const anchor = openAnchor()
        if (data.go === "hide")
            anchor.visible = false
        else
            anchor.parent = null
        verify(!anchor.popover.shown)
        compare(anchor.dismissals, 1)
        compare(anchor.flag, false)
        anchor.parent = win.contentItem
        anchor.visible = true
        wait(50)
        verify(!anchor.popover.shown)
    }

    function test_aControlGoneBeforeTheDeferredStepShowsNothing() {
        const holder = createTemporaryObject(anchorComponent, win.contentItem)
        const popover = holder.popover
        holder.flag = true
        holder.parent = null
        wait(50)
        verify(!popover.shown)
        compare(holder.flag, true)
    }
}
