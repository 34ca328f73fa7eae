import QtQuick
import Tessilor

GallerySection {
    title: "Palette"

    Flow {
        width: 960
        spacing: 14

        Repeater {
            model: ["base", "card", "ink", "inkStrong", "inkSecondary", "muted", "faint", "label",
                    "rule", "ruleLight", "border", "charcoal", "plum", "plumTint", "plumLine",
                    "plumDeep", "danger", "dangerDeep", "dangerTint", "dangerLine", "success",
                    "warning", "inactive"]

            Column {
                spacing: 4
                width: 86
                Rectangle {
                    width: 86
                    height: 40
                    radius: 10
                    color: NeuPalette[modelData]
                    border.width: 1
                    border.color: NeuPalette.border
                }
                GalleryCaption { text: modelData }
            }
        }
    }
}
