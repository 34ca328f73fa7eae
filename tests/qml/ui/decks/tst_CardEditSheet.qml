import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "CardEditSheet"
    width: 800
    height: 400
    visible: true
    when: windowShown

    // Stands in for the decks model with a card open.
    Component {
        id: fakeDecks
        QtObject {
            property bool editing: true
            property string editDetail: "Week 1 \u00B7 id card1\u2026"
            property string editPrompt: "bonjour"
            property var editAnswers: ["hello"]
            property var cards: null
            function setEditPrompt(text) { editPrompt = text }
            function setEditAnswer(position, text) {}
            function addEditAnswer() { editAnswers = editAnswers.concat([""]) }
            function removeEditAnswer(position) {}
            function saveCardEdit() {}
            function cancelCardEdit() { editing = false }
        }
    }
    Component {
        id: sheetComponent
        CardEditSheet { width: 760 }
    }

    // "+ Answer" from the mouse and from the keyboard: the empty row it adds
    // takes the keyboard, so typing fills it.
    function test_aNewAnswerRowTakesTheKeyboard_data() {
        return [{ tag: "click", key: false }, { tag: "Return", key: true }]
    }
    function test_aNewAnswerRowTakesTheKeyboard(data) {
        const decks = fakeDecks.createObject(testCase)
        const sheet = createTemporaryObject(sheetComponent, testCase, { model: decks })
        waitForRendering(sheet)
        const add = findChild(sheet, "addAnswer")
        if (data.key) {
            add.forceActiveFocus()
            keyClick(Qt.Key_Return)
        } else {
            mouseClick(add)
        }
        compare(decks.editAnswers.length, 2)
        const field = findChild(sheet, "editAnswer1")
        verify(field.activeFocus)
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_I)
        compare(field.text, "hi")
    }
}
