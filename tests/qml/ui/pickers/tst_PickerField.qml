import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QtTest
import Tessilor
import "PickerTestSupport.js" as Support

TestCase {
    id: testCase
    name: "PickerField"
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
    }

    Component {
        id: fieldComponent
        PickerField {
            x: 20; y: 20; width: 240
            text: "Wed, Mar 11, 2026"
            symbol: "calendar"
            card: Rectangle { objectName: "card"; implicitWidth: 120; implicitHeight: 60 }
        }
    }

    function make(properties) {
        const field = createTemporaryObject(fieldComponent, win.contentItem, properties || {})
        waitForRendering(field)
        return field
    }

    function test_sizeClasses_data() {
        return [
            { tag: "48 is large", height: 48, padding: 14, radius: 12 },
            { tag: "47.9 is small", height: 47.9, padding: 10, radius: 10 },
        ]
    }

    function test_sizeClasses(data) {
        const field = make({ height: data.height })
        compare(field.height, data.height)
        compare(field.leftPadding, data.padding)
        compare(field.rightPadding, data.padding)
        compare(field.background.radius, data.radius)
    }

    function test_aClickTogglesTheCardBelowTheField() {
        const field = make()
        mouseClick(field)
        verify(field.open)
        tryVerify(() => field.popover.shown)
        compare(field.popover.contentItem.objectName, "card", "shown as given, with no card of its own")
        verify(field.popover.contentItem.mapToItem(field, 0, 0).y >= field.height)
        mouseClick(field)
        verify(!field.open)
        verify(!field.popover.shown, "a click on the field itself closes it rather than reopening it")
    }

    function test_aClickElsewhereClosesAndClearsTheFlag() {
        const field = make()
        mouseClick(field)
        tryVerify(() => field.popover.shown)
        mouseClick(win.contentItem, 550, 450)
        tryVerify(() => !field.popover.shown)
        compare(field.open, false)
        mouseClick(field)
        tryVerify(() => field.popover.shown)
    }

    function test_aDisabledFieldIsFaintAndCannotOpen() {
        const field = make({ enabled: false })
        compare(field.contentItem.children[0].color, NeuPalette.faint)
        mouseClick(field)
        verify(!field.open)
        compare(make().contentItem.children[0].color, NeuPalette.ink)
    }

    // At its own width a long text is whole, on one line; a field made
    // narrower than its text ends it in an ellipsis and shows it whole on
    // hover, and at either width the symbol stays at least 6 to the right of
    // the text.
    function test_aLongTextIsWholeAtItsWidthAndElidedBeforeTheSymbolWhenNarrower_data() {
        return [
            { tag: "its own width", width: -1, cut: false },
            { tag: "200 wide", width: 200, cut: true },
            { tag: "120 wide", width: 120, cut: true },
        ]
    }

    function test_aLongTextIsWholeAtItsWidthAndElidedBeforeTheSymbolWhenNarrower(data) {
        const field = make({ text: "Wednesday, the eleventh of March in the year 2026" })
        field.width = data.width < 0 ? field.implicitWidth : data.width
        waitForRendering(field)
        const label = field.contentItem.children[0]
        const icon = field.contentItem.children[1]
        compare(label.lineCount, 1)
        compare(label.truncated, data.cut)
        if (!data.cut)
            compare(label.width, label.implicitWidth)
        const gap = icon.mapToItem(field, 0, 0).x - label.mapToItem(field, label.width, 0).x
        verify(gap >= 6, "the symbol is " + gap + " right of the text")
        verify(label.contentWidth <= label.width + 0.5, "the text draws past its room")
        if (data.cut) {
            mouseMove(label, 10, label.height / 2)
            tryCompare(label.ToolTip, "visible", true)
            compare(label.ToolTip.text, field.text)
            mouseMove(win.contentItem, 550, 450)
            tryCompare(label.ToolTip, "visible", false)
        }
    }

    function test_theKeyboardOpensItAndEscReturnsTheFocus_data() {
        return [{ tag: "Space", key: Qt.Key_Space }, { tag: "Return", key: Qt.Key_Return },
                { tag: "Down", key: Qt.Key_Down }]
    }

    function test_theKeyboardOpensItAndEscReturnsTheFocus(data) {
        const field = make()
        field.forceActiveFocus(Qt.TabFocusReason)
        keyClick(data.key)
        verify(field.open)
        tryVerify(() => field.popover.shown)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !field.popover.shown)
        compare(field.open, false)
        verify(field.activeFocus, "the focus comes back to the field")
    }
}
