import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "WellButton"
    when: windowShown
    visible: true
    width: 300
    height: 100

    Component {
        id: buttonComponent
        WellButton { x: 20; y: 20; text: "Manage \u00B7 2 active" }
    }
    SignalSpy { id: clicks; signalName: "clicked" }

    // The well is only the face: a click anywhere on it reaches the button.
    function test_aClickOnTheWellClicks() {
        const button = createTemporaryObject(buttonComponent, testCase)
        clicks.clear()
        clicks.target = button
        waitForRendering(button)
        mouseClick(button)
        mouseClick(button, 3, button.height - 3)
        compare(clicks.count, 2)
    }
}
