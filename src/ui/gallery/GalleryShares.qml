import QtQuick
import Tessilor

GallerySection {
    id: section
    title: "Shares and help"

    property int share: 35

    Row {
        spacing: 24
        Column {
            spacing: 6
            PlumSlider { value: section.share; onEdited: (v) => section.share = v }
            GalleryCaption { text: section.share + "%" }
        }
        Column {
            spacing: 6
            PlumSlider { value: 0; width: 160 }
            PlumSlider { value: 100; width: 160 }
        }
        MixShareWell {
            anchors.verticalCenter: parent.verticalCenter
            percent: section.share
            onEdited: (value) => section.share = value
        }
        MixShareWell { anchors.verticalCenter: parent.verticalCenter; percent: 100; adjustable: false }
        MixShareWell { anchors.verticalCenter: parent.verticalCenter; percent: 0; deckEnabled: false }
        HelpButton {
            anchors.verticalCenter: parent.verticalCenter
            entries: [
                { title: "Share", text: "How often this deck is asked compared with the others." },
                { title: "Units", text: "Done units are asked less; the current one most." }
            ]
        }
    }
}
