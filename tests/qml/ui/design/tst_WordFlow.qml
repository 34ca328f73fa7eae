import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "WordFlow"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: flowComponent
        WordFlow { x: 10; y: 10; pixelSize: 13 }
    }

    function words(flow) {
        const found = []
        for (let i = 0; i < flow.children.length; ++i) {
            const child = flow.children[i]
            if (child.text !== undefined)
                found.push(child)
        }
        return found
    }

    // The end-early notice in a narrow column: the runs wrap together, no
    // line starts with a space, the name alone is bold, and a word longer
    // than the line stays inside it.
    function test_runsWrapTogetherWordByWord_data() {
        return [
            { tag: "a long name", name: "Organic chemistry before the exam", width: 180 },
            { tag: "one word wider than the line", name: "Supercalifragilisticexpialidocious", width: 120 },
        ]
    }
    function test_runsWrapTogetherWordByWord(data) {
        const flow = createTemporaryObject(flowComponent, testCase, {
            width: data.width,
            runs: [{ text: "Hold complete. This ends ", bold: false },
                   { text: data.name, bold: true },
                   { text: " now.", bold: false }]
        })
        waitForRendering(flow)
        const shown = words(flow)
        const texts = shown.map(word => word.text)
        compare(texts.join(" "), "Hold complete. This ends " + data.name + " now.")
        for (const word of shown) {
            verify(!word.text.startsWith(" "), "\"" + word.text + "\" starts with a space")
            verify(word.x + word.width <= flow.width + 0.5,
                   "\"" + word.text + "\" ends at " + (word.x + word.width) + " past " + flow.width)
            compare(word.font.weight === Font.Bold, data.name.split(" ").includes(word.text))
            compare(word.textFormat, Text.PlainText)
        }
        // It wrapped: the last word lies below the first.
        verify(shown[shown.length - 1].y > shown[0].y)
        verify(flow.implicitHeight >= shown[shown.length - 1].y + shown[shown.length - 1].height)
    }
}
