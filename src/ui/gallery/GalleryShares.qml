import QtQuick
import Tessilor

GallerySection {
    id: section
    title: "Shares"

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
    }
}
