import QtQuick
import Tessilor

// One section of the settings screen: a card with its caption over its rows.
NeuCard {
    id: card

    property string title
    property real rowSpacing: 12
    default property alias rows: stack.data

    objectName: "card_" + title
    topPadding: 18
    bottomPadding: 18
    leftPadding: 20
    rightPadding: 20

    contentItem: Column {
        id: stack
        spacing: card.rowSpacing
        SectionLabel { text: card.title }
    }
}
