import QtQuick
import QtQuick.Layouts
import Tessilor

// The question: a word large, a sentence smaller with the hint above it.
ColumnLayout {
    id: question

    required property var session
    property bool hintAllowed: true

    readonly property var card: session ? session.card : null
    readonly property string prompt: card ? card.prompt : ""
    readonly property bool sentence: LockCard.isSentence(prompt)
    readonly property string hint: hintAllowed ? LockCard.hint(card) : ""
    readonly property string family: session ? LockCard.promptFontFamily(session.deck) : ""

    spacing: 10
    visible: card !== null

    Text {
        Layout.fillWidth: true
        visible: question.sentence && question.hint !== ""
        text: question.hint.toUpperCase()
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 11
        font.weight: Font.Bold
        font.letterSpacing: 1.3
        color: NeuPalette.faint
    }
    Text {
        id: promptText
        Layout.fillWidth: true
        text: question.prompt
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.family: question.family !== "" ? question.family : Qt.application.font.family
        font.pixelSize: question.sentence ? 32 : 84
        font.weight: question.sentence ? Font.DemiBold : Font.Normal
        lineHeightMode: Text.FixedHeight
        lineHeight: Math.ceil(fontMetrics.height) + (question.sentence ? 4 : 0)
        color: NeuPalette.inkStrong
        FontMetrics { id: fontMetrics; font: promptText.font }
    }
    Text {
        Layout.fillWidth: true
        visible: !question.sentence && question.hint !== ""
        text: question.hint
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: NeuPalette.faint
    }
}
