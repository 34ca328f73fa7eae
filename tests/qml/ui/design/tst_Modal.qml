import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "Modal"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: screen
        ModalStage {
            id: stage
            width: 600
            height: 400
            property bool firstOpen: false
            property bool secondOpen: false
            property int dismissals: 0
            property real requestedWidth: 640
            property alias snapshotBox: snapshotBox

            Component {
                id: tallCard
                Column {
                    readonly property Item footer: buttons
                    Repeater { model: 30; Text { objectName: "line" + index; text: "Line " + index; height: 30 } }
                    Row {
                        id: buttons
                        NeuButton { objectName: "tallOk"; text: "OK" }
                    }
                }
            }
            Component {
                id: shortCard
                Text { objectName: "shortCard"; text: "Short"; height: 40 }
            }

            Item {
                anchors.fill: parent
                ModalOverlay {
                    visible: stage.firstOpen
                    cardWidth: stage.requestedWidth
                    content: shortCard
                    onDismissRequested: stage.dismissals++
                }
                Item {
                    ModalOverlay {
                        visible: stage.secondOpen
                        cardWidth: 480
                        content: tallCard
                        onDismissRequested: stage.secondOpen = false
                    }
                }
                Item {
                    id: snapshotBox
                    width: 300
                    height: 200
                    visible: false
                    ViewEnvironment.isSnapshot: true
                    ModalOverlay { anchors.fill: parent; cardWidth: 200; content: shortCard }
                }
            }
        }
    }

    function chromeOf(stage) {
        return findChild(stage, "presentedModal")
    }

    function test_closingOneModalNeverHidesAnotherStillOpen() {
        const stage = createTemporaryObject(screen, testCase)
        compare(stage.host.presented, null)
        stage.firstOpen = true
        const first = stage.host.presented
        verify(first !== null)
        stage.secondOpen = true
        verify(stage.host.presented !== first)
        compare(stage.host.presented.width, 480)

        // The covered one closes: the later card stays up.
        stage.firstOpen = false
        verify(stage.host.presented !== null)
        compare(stage.host.presented.width, 480)
        stage.secondOpen = false
        compare(stage.host.presented, null)
    }

    // Where a renderer can blur, the blur comes from its own file.
    function test_theBlurLoadsOnItsOwn() {
        const blur = Qt.createComponent("qrc:/qt-project.org/imports/Tessilor/ui/design/ModalBlur.qml")
        compare(blur.status, Component.Ready, blur.errorString())
    }

    function test_backdropTapAsksOnceAndLeavesTheClosingToTheCaller() {
        const stage = createTemporaryObject(screen, testCase)
        stage.firstOpen = true
        waitForRendering(stage)
        mouseClick(stage, 5, 5)
        compare(stage.dismissals, 1)
        verify(stage.host.presented !== null)
        // A click on the card itself is not a dismissal.
        const card = chromeOf(stage).card
        mouseClick(card, card.width / 2, card.height / 2)
        compare(stage.dismissals, 1)
    }

    function test_cardWidthIsLimitedByTheWindow_data() {
        return [
            { tag: "wider than the window allows", requested: 640, shown: 536 },
            { tag: "fits", requested: 480, shown: 480 },
        ]
    }

    function test_cardWidthIsLimitedByTheWindow(data) {
        const stage = createTemporaryObject(screen, testCase, { requestedWidth: data.requested })
        stage.firstOpen = true
        compare(chromeOf(stage).card.width, data.shown)
    }

    // The card stays 32 points inside the window; its body scrolls to its
    // last line while the button row stays in view below it.
    function test_aTallCardScrollsItsBodyUnderItsButtons() {
        const stage = createTemporaryObject(screen, testCase)
        stage.secondOpen = true
        const chrome = chromeOf(stage)
        compare(chrome.card.height, 400 - 64)
        const body = chrome.body
        verify(body.interactive)
        verify(body.height < body.contentHeight)
        const ok = findChild(chrome, "tallOk")
        const okRect = ok.mapToItem(stage, 0, 0, ok.width, ok.height)
        verify(okRect.y >= 0 && okRect.y + okRect.height <= 400, "the button row leaves the window")
        verify(okRect.y >= body.mapToItem(stage, 0, 0).y + body.height, "the button row overlaps the body")

        body.contentY = body.contentHeight - body.height
        const last = findChild(chrome, "line29")
        const lastRect = last.mapToItem(body, 0, 0, last.width, last.height)
        verify(lastRect.y >= 0 && lastRect.y + lastRect.height <= body.height, "the last line is out of reach")
    }

    // A short card is drawn whole, centred, its footer below its content.
    function test_aShortCardIsWholeAndUnscrolled() {
        const stage = createTemporaryObject(screen, testCase)
        stage.firstOpen = true
        const chrome = chromeOf(stage)
        verify(!chrome.body.interactive)
        compare(chrome.card.height, 28 + 40 + 30)
        compare(chrome.card.y, (400 - chrome.card.height) / 2)
    }

    function test_snapshotDrawsTheCardInPlaceAndLeavesTheHostAlone() {
        const stage = createTemporaryObject(screen, testCase)
        stage.snapshotBox.visible = true
        compare(stage.host.presented, null)
        const chrome = findChild(stage.snapshotBox, "modalChrome")
        verify(chrome !== null)
        compare(chrome.width, 300)
        compare(chrome.card.width, 200)
    }

    Component {
        id: formStage
        ModalStage {
            width: 600
            height: 400
            property bool open: false
            property alias behind: behind
            NeuButton { id: behind; text: "Behind" }
            Component {
                id: form
                Column {
                    NeuTextField { objectName: "first"; width: 200 }
                    NeuTextField { objectName: "second"; width: 200 }
                }
            }
            ModalOverlay { visible: open; content: form }
        }
    }

    function test_theKeyboardStaysInTheCard() {
        const stage = createTemporaryObject(formStage, testCase)
        stage.behind.forceActiveFocus()
        stage.open = true
        verify(!stage.behind.activeFocus)
        const card = findChild(stage, "presentedModal")
        keyClick(Qt.Key_Tab)
        compare(testCase.Window.window.activeFocusItem, findChild(card, "first"))
        keyClick(Qt.Key_Tab)
        compare(testCase.Window.window.activeFocusItem, findChild(card, "second"))
        keyClick(Qt.Key_Tab)
        verify(!stage.behind.activeFocus)
    }

    Component {
        id: tallFormStage
        ModalStage {
            width: 600
            height: 400
            property int escapes: 0
            Component {
                id: tallForm
                Column {
                    readonly property Item footer: formButtons
                    spacing: 10
                    Keys.onEscapePressed: escapes++
                    Repeater { model: 12; NeuTextField { objectName: "field" + index; width: 200 } }
                    Row {
                        id: formButtons
                        NeuButton { objectName: "formOk"; text: "OK" }
                    }
                }
            }
            ModalOverlay { content: tallForm }
        }
    }

    // Tab walks the fields, scrolling each into view, then the pinned
    // buttons; Esc on a button still reaches the card's content.
    function test_theKeyboardReachesTheScrolledFieldsAndTheButtons() {
        const stage = createTemporaryObject(tallFormStage, testCase)
        const chrome = findChild(stage, "presentedModal")
        const body = chrome.body
        for (let i = 0; i < 12; ++i)
            keyClick(Qt.Key_Tab)
        const last = findChild(chrome, "field11")
        verify(last.activeFocus)
        verify(body.contentY > 0)
        const shown = last.mapToItem(body, 0, 0, last.width, last.height)
        verify(shown.y >= 0 && shown.y + shown.height <= body.height, "the focused field is out of sight")
        keyClick(Qt.Key_Tab)
        verify(findChild(chrome, "formOk").activeFocus)
        keyClick(Qt.Key_Escape)
        compare(stage.escapes, 1)
    }

    Component {
        id: header
        ModalHeader { width: 300; title: "edit session" }
    }

    function test_headerTitleIsUpperCase() {
        const h = createTemporaryObject(header, testCase)
        const title = h.children[0].children[0]
        compare(title.font.capitalization, Font.AllUppercase)
        compare(title.textFormat, Text.PlainText)
    }
}
