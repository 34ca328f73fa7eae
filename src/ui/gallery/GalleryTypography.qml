import QtQuick
import Tessilor

GallerySection {
    title: "Typography"

    PageTitle { text: "Page title" }
    SectionLabel { text: "Section label" }
    Text {
        text: "The prompt of a card, set in " + Typography.promptFamily
        textFormat: Text.PlainText
        font: Typography.font(Typography.promptFamily, 22)
        color: NeuPalette.ink
    }
    Text {
        text: "An unknown font falls back to the system font"
        textFormat: Text.PlainText
        font: Typography.font("No Such Font", 16)
        color: NeuPalette.inkSecondary
    }
    Text {
        text: "Rounded bold 14"
        textFormat: Text.PlainText
        font: Typography.rounded(14)
        color: NeuPalette.ink
    }
}
