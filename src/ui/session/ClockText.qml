import QtQuick

// A countdown in large digits, one item a character: a tick redraws only the
// digits that changed. Glyphs this large are drawn from their outlines each
// time, so redrawing the whole string every second is most of what an idle
// session costs.
Row {
    id: clock
    property string text
    property int pixelSize: 96
    property real tracking: 0

    spacing: tracking
    Accessible.role: Accessible.StaticText
    Accessible.name: clock.text

    Repeater {
        model: clock.text.length
        Text {
            required property int index
            text: clock.text.charAt(index)
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: clock.pixelSize
            font.weight: Font.Black
        }
    }
}
