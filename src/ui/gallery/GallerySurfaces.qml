import QtQuick
import Tessilor

GallerySection {
    title: "Surfaces"

    Row {
        spacing: 32

        NeuCard {
            padding: 18
            Text { text: "A raised card"; textFormat: Text.PlainText; font.pixelSize: 14; color: NeuPalette.ink }
        }
        NeuCard {
            Text { text: "Zero padding hugs"; textFormat: Text.PlainText; font.pixelSize: 14; color: NeuPalette.ink }
        }
        NeuWell {
            topPadding: 4; bottomPadding: 4; leftPadding: 10; rightPadding: 10
            anchors.verticalCenter: parent.verticalCenter
            Text { text: "35%"; textFormat: Text.PlainText; font.pixelSize: 13; font.weight: Font.Bold; color: NeuPalette.ink }
        }
        NeuWell {
            padding: 12
            width: 180
            anchors.verticalCenter: parent.verticalCenter
            Text {
                width: 156
                text: "A long text in a well stays on one line"
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: NeuPalette.inkSecondary
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        AppIconBadge { size: 32; anchors.verticalCenter: parent.verticalCenter }
        AppIconBadge { size: 64; anchors.verticalCenter: parent.verticalCenter }
    }
}
