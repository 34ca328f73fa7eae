import QtQuick
import QtQuick.Layouts
import Tessilor

// The header row: deck and unit, the buffer pill and the miss badge. A long
// deck and unit name wraps onto a second line rather than losing the unit.
RowLayout {
    id: header

    required property var session
    readonly property int misses: session ? session.missCount : 0
    property string label: session ? LockCard.headerLabel(session.deck, session.card) : " · "

    spacing: 10

    Text {
        objectName: "headerLabel"
        Layout.fillWidth: true
        text: header.label.toUpperCase()
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.letterSpacing: 1.7
        color: NeuPalette.muted
    }
    BufferPill {
        rung: header.session ? header.session.tier : 0
        rungBefore: header.session ? header.session.tierBefore : 0
        table: header.session ? header.session.tierTable : []
    }
    Text {
        objectName: "missBadge"
        text: "MISSED " + header.misses
        font.pixelSize: 12
        font.weight: header.misses < 1 ? Font.DemiBold : Font.Bold
        font.letterSpacing: 1.0
        color: header.misses < 1 ? NeuPalette.faint : NeuPalette.danger
    }
}
