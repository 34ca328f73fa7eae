import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "StoreErrorView"
    when: windowShown
    visible: true
    width: 860
    height: 560

    Component {
        id: viewComponent
        StoreErrorView {}
    }
    SignalSpy { id: restores; signalName: "restoreRequested" }
    SignalSpy { id: freshStarts; signalName: "startFreshConfirmed" }
    SignalSpy { id: continues; signalName: "continueRequested" }

    property Item view

    function init() {
        view = createTemporaryObject(viewComponent, testCase, {
            width: 860, height: 560,
            detail: "Error: malformed\n".repeat(40) + "Backed up to: /tmp/x.store",
            backupPath: "none"
        })
        restores.target = view
        restores.clear()
        freshStarts.target = view
        freshStarts.clear()
        continues.target = view
        continues.clear()
    }

    function test_startFreshNeedsASecondPress() {
        const fresh = findChild(view, "startFresh")
        compare(fresh.text, "Start fresh")
        verify(!findChild(view, "freshWarning").visible)
        mouseClick(fresh)
        compare(freshStarts.count, 0)
        compare(fresh.text, "Start fresh, I'm sure")
        verify(findChild(view, "freshWarning").visible)
        mouseClick(fresh)
        compare(freshStarts.count, 1)

        // The restore still asks after the confirmation.
        mouseClick(findChild(view, "restore"))
        compare(restores.count, 1)
    }

    // The confirming row stays inside its card, its text clear of the button.
    function test_theConfirmRowFitsItsCard() {
        const card = findChild(view, "card")
        const fresh = findChild(view, "startFresh")
        mouseClick(fresh)
        waitForRendering(view)
        const warning = findChild(view, "freshWarning")
        const freshRight = fresh.mapToItem(card, fresh.width, 0).x
        verify(freshRight <= card.width - card.rightPadding + 0.5,
               "the button ends at " + freshRight + " in a card of " + card.width)
        verify(warning.mapToItem(card, warning.width, 0).x <= fresh.mapToItem(card, 0, 0).x)
        verify(warning.mapToItem(card, 0, 0).x >= findChild(view, "restore").mapToItem(card, 0, 0).x
               + findChild(view, "restore").width)
    }

    function test_theHeaderSaysWhetherTheCopyWasMade() {
        compare(findChild(view, "headerLine").text,
                "Nothing has been changed. A copy of the store was saved first.")
        view.copySaved = false
        compare(findChild(view, "headerLine").text,
                "Nothing has been changed. No copy of the store could be saved.")
    }

    function test_pathsAndDetailAreShownAsPlainText() {
        compare(findChild(view, "backupLine").text, "Backup of the unopened store: none")
        view.backupPath = "<b>/tmp/x.store</b>"
        compare(findChild(view, "backupLine").textFormat, TextEdit.PlainText)
        compare(findChild(view, "detailText").textFormat, TextEdit.PlainText)
        verify(findChild(view, "detailText").selectByMouse)
    }

    function test_aLongDetailScrollsInsideItsBox() {
        const scroll = findChild(view, "detailScroll")
        verify(scroll.contentHeight > scroll.height)
        compare(scroll.parent.height, 220)
    }

    // After a restore with notes the window says what was restored and what
    // the restore noted, and offers only the way on, focused for Return.
    function test_restoreNotesTakeThePlaceOfTheFailure() {
        verify(!findChild(view, "continue").visible)
        view.notes = "Deck \"Latin\" has no id and was skipped."
        view.restoredMessage = "Recovered by restoring /b.json; the previous store is at /r.store"
        waitForRendering(view)
        compare(findChild(view, "title").text, "Tessilor restored your backup")
        compare(findChild(view, "headerLine").text, "Some of it was repaired or skipped, as listed below.")
        compare(findChild(view, "detailText").text, "Deck \"Latin\" has no id and was skipped.")
        compare(findChild(view, "backupLine").text,
                "Recovered by restoring /b.json; the previous store is at /r.store")
        verify(!findChild(view, "restore").visible)
        verify(!findChild(view, "startFresh").visible)
        const go = findChild(view, "continue")
        verify(go.visible)
        tryVerify(() => go.activeFocus)
        keyClick(Qt.Key_Return)
        compare(continues.count, 1)
        mouseClick(go)
        compare(continues.count, 2)
        compare(restores.count + freshStarts.count, 0)
    }
}
