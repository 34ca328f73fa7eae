import QtQuick
import Tessilor

// A sentence made of runs, some in bold, laid out word by word so that the
// runs wrap together and no line starts with a space. Every word is plain
// text; a word wider than the line breaks within itself.
Flow {
    id: flow

    // [{ text, bold }], in reading order.
    property var runs: []
    property int pixelSize: 13
    property color colour: "black"

    // The width of a space, between words and between lines alike.
    spacing: Math.round(pixelSize * 0.27 * 2) / 2

    function words(runs) {
        const out = []
        for (const run of runs) {
            for (const word of String(run.text).split(/\s+/)) {
                if (word.length > 0)
                    out.push({ text: word, bold: run.bold === true })
            }
        }
        return out
    }

    Repeater {
        model: flow.words(flow.runs)
        Text {
            required property var modelData
            width: Math.min(implicitWidth, flow.width)
            text: modelData.text
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font.pixelSize: flow.pixelSize
            font.weight: modelData.bold ? Font.Bold : Font.Normal
            color: flow.colour
        }
    }
}
