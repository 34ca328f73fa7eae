import QtQuick
import QtQuick.Controls
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "ElidedText"
    width: 400
    height: 200
    visible: true
    when: windowShown

    Component {
        id: textComponent
        ElidedText { x: 20; y: 20; font.pixelSize: 14 }
    }

    // A cut text shows itself whole on hover; a whole one shows no tip.
    function test_aCutTextShowsWholeOnHover_data() {
        return [
            { tag: "cut", width: 80, tip: true },
            { tag: "whole", width: 380, tip: false },
        ]
    }
    function test_aCutTextShowsWholeOnHover(data) {
        const whole = "Chemistry quiz on reaction kinetics"
        const label = createTemporaryObject(textComponent, testCase, { text: whole, width: data.width })
        waitForRendering(label)
        compare(label.truncated, data.tip)
        mouseMove(label, 10, label.height / 2)
        if (data.tip) {
            tryCompare(label.ToolTip, "visible", true)
            compare(label.ToolTip.text, whole)
        } else {
            wait(700)
            verify(!label.ToolTip.visible)
        }
        mouseMove(testCase, 390, 190)
        tryCompare(label.ToolTip, "visible", false)
    }
}
