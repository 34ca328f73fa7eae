import QtQuick
import QtQuick.Layouts
import Tessilor

// Grace periods and day exceptions of the rest day.
NeuCard {
    property var panels: ({})

    topPadding: 18
    bottomPadding: 18
    leftPadding: 20
    rightPadding: 20

    ColumnLayout {
        width: parent.width
        spacing: 10

        SectionLabel { text: "Sabbath" }
        RowLayout {
            Layout.fillWidth: true
            Text {
                text: "Grace periods"
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: NeuPalette.ink
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: panels.grace ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                font.bold: true
                color: NeuPalette.plum
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                text: "Sabbath day exceptions"
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: NeuPalette.ink
            }
            Item { Layout.fillWidth: true }
            Text {
                text: String(panels.sabbathExceptions ?? 0)
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.Black
                color: NeuPalette.plum
            }
        }
    }
}
