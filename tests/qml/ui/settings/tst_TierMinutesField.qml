import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "TierMinutesField"
    when: windowShown
    visible: true
    width: 200
    height: 100

    Component {
        id: fieldComponent
        TierMinutesField { width: 60; value: 15 }
    }
    SignalSpy { id: edits; signalName: "editEnded" }

    function test_theTypedTextGoesToTheOwnerAndTheStoredMinutesComeBack() {
        const field = createTemporaryObject(fieldComponent, testCase)
        edits.target = field
        compare(field.text, "15")
        field.forceActiveFocus()
        field.selectAll()
        keyClick("2"); keyClick("."); keyClick("5")
        keyClick(Qt.Key_Return)
        compare(edits.count, 1)
        compare(edits.signalArguments[0][0], "2.5")
        compare(field.text, "15") // the owner stored nothing

        field.value = 25 // stored by the owner
        compare(field.text, "25")
    }
}
