import QtQuick
import Tessilor

// One titled group of the gallery: a section label over a card that holds
// the group's examples, laid out in rows.
Column {
    id: section

    property string title
    default property alias examples: body.data

    width: parent ? parent.width : 0
    spacing: 10

    SectionLabel {
        text: section.title
        x: 4
    }

    NeuCard {
        width: section.width
        padding: 24

        Column {
            id: body
            spacing: 18
        }
    }
}
