import QtQuick
import QtQuick.Controls
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "Popovers"
    width: 700
    height: 500
    visible: true
    when: windowShown

    function childrenOf(item) {
        const list = []
        for (let i = 0; i < item.children.length; ++i)
            list.push(item.children[i])
        return list
    }

    Component {
        id: help
        Item {
            anchors.fill: parent
            property alias button: button
            HelpButton { id: button; x: 20; y: 20 }
        }
    }

    function test_helpOpensClosesAndReopens() {
        const holder = createTemporaryObject(help, testCase)
        const b = holder.button
        mouseClick(b)
        verify(b.open)
        tryVerify(() => b.card !== null && b.card.visible)
        compare(b.card.width, 300)
        // Only the header when there are no entries.
        compare(childrenOf(b.card.children[0]).filter(c => c.text !== undefined && c.visible).length, 1)
        // A click outside closes it and clears the flag; the "?" opens it again.
        mouseClick(holder, 650, 450)
        tryCompare(b, "open", false)
        mouseClick(b)
        verify(b.open)
        mouseClick(b)
        verify(!b.open)
    }

    function test_helpShowsEveryEntryInOrder() {
        const holder = createTemporaryObject(help, testCase)
        const b = holder.button
        b.entries = [{ title: "Share", text: "First" }, { title: "Share", text: "<b>Second</b>" }]
        mouseClick(b)
        tryVerify(() => b.card !== null && b.card.visible)
        const blocks = childrenOf(b.card.children[0]).filter(c => c.children.length === 2)
        compare(blocks.length, 2)
        compare(blocks[0].children[1].text, "First")
        compare(blocks[1].children[1].text, "<b>Second</b>")
        compare(blocks[1].children[1].textFormat, Text.PlainText)
    }

    Component {
        id: share
        Item {
            anchors.fill: parent
            property int percent: 35
            property alias well: well
            MixShareWell {
                id: well
                x: 20
                y: 20
                percent: parent.percent
                onEdited: (value) => parent.percent = value
            }
        }
    }

    function test_wellHelpAndWhetherItOpens_data() {
        return [
            { tag: "enabled and adjustable", deck: true, adjustable: true,
              help: "Share of questions this deck gets", opens: true },
            { tag: "only enabled deck", deck: true, adjustable: false, help: "Only enabled deck", opens: false },
            { tag: "switched off", deck: false, adjustable: true,
              help: "Switch the deck on to give it a share", opens: false },
        ]
    }

    function test_wellHelpAndWhetherItOpens(data) {
        const holder = createTemporaryObject(share, testCase)
        const w = holder.well
        w.deckEnabled = data.deck
        w.adjustable = data.adjustable
        compare(w.ToolTip.text, data.help)
        compare(w.helpText, data.help)
        mouseClick(w)
        compare(w.open, data.opens)
    }

    function test_wellSliderWritesThroughAndDoneCloses() {
        const holder = createTemporaryObject(share, testCase)
        const w = holder.well
        mouseClick(w)
        tryVerify(() => w.card !== null && w.card.visible)
        const slider = findChild(w.card, "shareSlider")
        mouseClick(slider, slider.width / 2, 11)
        compare(holder.percent, 50)
        compare(w.percent, 50)
        compare(slider.value, 50)
        mouseClick(findChild(w.card, "doneButton"))
        verify(!w.open)
        holder.percent = 20
        mouseClick(w)
        tryVerify(() => w.card !== null && w.card.visible)
        compare(findChild(w.card, "shareSlider").value, 20)
    }
}
