import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "Surfaces"
    width: 400
    height: 300
    visible: true
    when: windowShown

    function test_paletteReadsItsHexTexts() {
        compare(NeuPalette.base, Qt.color("#EEF0F4"))
        compare(NeuPalette.plum, Qt.color("#5B3A6E"))
        compare(NeuPalette.inactive, Qt.color("#D9DCE3"))
        compare(Hex.color("##397097#"), Qt.color("#397097"))
        compare(Hex.color("#FFF"), Qt.color("#000FFF"))
        compare(Hex.color("#A3AAB9", 0.45).a.toFixed(2), "0.45")
    }

    Component {
        id: cardWithText
        NeuCard {
            property alias label: label
            Text { id: label; text: "Card"; font.pixelSize: 14 }
        }
    }

    function test_cardPaddingFramesItsContent_data() {
        return [
            { tag: "zero padding hugs the content", top: 0, left: 0, bottom: 0, right: 0 },
            { tag: "uneven insets", top: 4, left: 10, bottom: 6, right: 22 },
        ]
    }

    function test_cardPaddingFramesItsContent(data) {
        const card = createTemporaryObject(cardWithText, testCase, {
            topPadding: data.top, leftPadding: data.left,
            bottomPadding: data.bottom, rightPadding: data.right })
        compare(card.width, card.label.implicitWidth + data.left + data.right)
        compare(card.height, card.label.implicitHeight + data.top + data.bottom)
        const at = card.label.mapToItem(card, 0, 0)
        compare(at.x, data.left)
        compare(at.y, data.top)
    }

    Component {
        id: sectionLabel
        SectionLabel { width: 20 }
    }

    function test_sectionLabelIsUpperCaseAndNeverShortened() {
        const label = createTemporaryObject(sectionLabel, testCase, { text: "share of questions" })
        compare(label.font.capitalization, Font.AllUppercase)
        compare(label.textFormat, Text.PlainText)
        compare(label.lineCount, 1)
        verify(label.contentWidth > label.width)
        verify(!label.truncated)
    }

    Component {
        id: badge
        AppIconBadge {}
    }

    function test_badgeFillsItsSquare() {
        const mark = createTemporaryObject(badge, testCase, { size: 64 })
        tryCompare(mark, "status", Image.Ready)
        compare(mark.width, 64)
        compare(mark.height, 64)
        mark.size = 0
        verify(!mark.visible)
    }

    Component {
        id: tallScroll
        Item {
            property alias scroll: scroll
            width: 200
            height: 100
            MaybeScroll {
                id: scroll
                anchors.fill: parent
                Rectangle { width: parent.width; height: 300; color: "red" }
            }
        }
    }

    function test_snapshotStopsScrollingAndClips() {
        const holder = createTemporaryObject(tallScroll, testCase)
        const scroll = holder.scroll
        verify(!scroll.snapshot)
        verify(scroll.flickable.interactive)
        verify(!scroll.clip)
        holder.ViewEnvironment.isSnapshot = true
        verify(scroll.snapshot)
        verify(!scroll.flickable.interactive)
        verify(scroll.clip)
        compare(scroll.flickable.contentY, 0)
    }

    Component {
        id: lazyScroll
        MaybeScroll {
            width: 200
            height: 100
            lazy: true
            model: 1000
            delegate: Rectangle {
                width: 200
                height: 20
                Component.onCompleted: built++
            }
        }
    }

    property int built: 0

    function test_lazyRowsAreBuiltAsTheyScrollIntoView() {
        built = 0
        const scroll = createTemporaryObject(lazyScroll, testCase)
        tryVerify(() => built > 0)
        verify(built < 50)
        const before = built
        scroll.flickable.contentY = 5000
        tryVerify(() => built > before)
        verify(built < 100)
    }

    Component {
        id: environmentTree
        Item {
            property alias inner: inner
            property alias sibling: sibling
            Item {
                id: container
                objectName: "container"
                Item { id: inner; property bool seen: ViewEnvironment.isSnapshot }
            }
            Item { id: sibling; property bool seen: ViewEnvironment.isSnapshot }
        }
    }

    function test_environmentValuesReachOnlyWhatIsBelow() {
        const tree = createTemporaryObject(environmentTree, testCase)
        // Nothing set: the defaults.
        compare(tree.inner.ViewEnvironment.isSnapshot, false)
        compare(tree.inner.ViewEnvironment.snapshotNow, undefined)
        compare(tree.inner.ViewEnvironment.snapshotScene, undefined)
        compare(tree.inner.ViewEnvironment.snapshotWidth, undefined)
        compare(tree.inner.ViewEnvironment.modalHost, null)

        const container = tree.inner.parent
        container.ViewEnvironment.isSnapshot = true
        container.ViewEnvironment.snapshotScene = "empty"
        verify(tree.inner.seen)
        compare(tree.inner.ViewEnvironment.snapshotScene, "empty")
        verify(!tree.sibling.seen)

        // An item that sets its own value keeps it; resetting inherits again.
        tree.inner.ViewEnvironment.isSnapshot = false
        verify(!tree.inner.seen)
        tree.inner.ViewEnvironment.isSnapshot = undefined
        verify(tree.inner.seen)

        // Moving out from under the container drops what it set.
        tree.inner.parent = tree.sibling
        verify(!tree.inner.seen)
    }
}
