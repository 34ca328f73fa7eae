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
}
