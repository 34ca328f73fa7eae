import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "MaybeScroll"
    when: windowShown
    visible: true
    width: 300
    height: 300

    Component {
        id: scrollComponent
        MaybeScroll {
            width: 300
            height: 200
            Repeater {
                model: 10
                Rectangle {
                    required property int index
                    objectName: "row" + index
                    width: 280
                    height: index === 9 ? 400 : 60
                    activeFocusOnTab: true
                }
            }
        }
    }

    Component {
        id: lazyComponent
        MaybeScroll {
            width: 300
            height: 200
            lazy: true
            model: 40
            delegate: Rectangle {
                required property int index
                objectName: "row" + index
                width: 280
                height: 60
                activeFocusOnTab: true
            }
        }
    }

    function row(scroll, index) {
        return findChild(scroll, "row" + index)
    }
    function shown(scroll, item) {
        const top = item.mapToItem(scroll, 0, 0).y
        return top >= 0 && top + item.height <= scroll.height
    }

    // A control that takes the focus below or above what shows is scrolled
    // into view; one in view leaves the area where it is.
    function test_aFocusedControlOutOfSightComesIntoView() {
        const scroll = createTemporaryObject(scrollComponent, testCase)
        waitForRendering(scroll)
        row(scroll, 7).forceActiveFocus()
        verify(shown(scroll, row(scroll, 7)))
        const at = scroll.flickable.contentY
        verify(at > 0)
        row(scroll, 6).forceActiveFocus()
        compare(scroll.flickable.contentY, at)
        row(scroll, 0).forceActiveFocus()
        verify(shown(scroll, row(scroll, 0)))
    }

    // A control taller than the area is brought in at its top, and is left
    // where it is while part of it shows.
    function test_aTallControlIsNotMovedWhilePartOfItShows() {
        const scroll = createTemporaryObject(scrollComponent, testCase)
        waitForRendering(scroll)
        row(scroll, 9).forceActiveFocus()
        const top = row(scroll, 9).mapToItem(scroll, 0, 0).y
        verify(top >= 0 && top < scroll.height)
        scroll.flickable.contentY += 100
        row(scroll, 8).forceActiveFocus()
        const at = scroll.flickable.contentY
        row(scroll, 9).forceActiveFocus()
        compare(scroll.flickable.contentY, at)
    }

    // In a list made as it scrolls, a row cut off at the end of what shows
    // comes into view once it has the focus.
    function test_aFocusedRowOfALazyListComesIntoView() {
        const scroll = createTemporaryObject(lazyComponent, testCase)
        waitForRendering(scroll)
        const hidden = row(scroll, 3)
        verify(hidden)
        verify(!shown(scroll, hidden))
        hidden.forceActiveFocus()
        verify(shown(scroll, hidden))
    }
}
