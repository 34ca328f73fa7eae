import QtQuick
import QtQuick.Layouts
import Tessilor

// Minutes by activity as bars scaled to the largest, with an optional
// planned figure, an empty text and a footer.
NeuCard {
    id: card

    property string title
    property var rows: []
    property color barColor: NeuPalette.plum
    property bool showPlanned: true
    property string emptyText
    property string footer

    topPadding: 18
    bottomPadding: 18
    leftPadding: 20
    rightPadding: 20

    ColumnLayout {
        width: parent.width
        spacing: 12

        SectionLabel { text: card.title }

        Column {
            Layout.fillWidth: true
            spacing: 12
            visible: children.length > 1
            Repeater {
                model: card.rows

                RowLayout {
                    required property var modelData
                    width: parent.width
                    spacing: 12

                    Text {
                        Layout.preferredWidth: 104
                        text: modelData.activity
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: NeuPalette.ink
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    StatsBar {
                        Layout.fillWidth: true
                        fraction: modelData.fraction
                        color: card.barColor
                    }
                    Row {
                        Layout.minimumWidth: 70
                        layoutDirection: Qt.RightToLeft
                        Text {
                            visible: card.showPlanned
                            text: " / " + modelData.planned
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            color: NeuPalette.faint
                        }
                        Text {
                            text: modelData.minutes + " min"
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            color: NeuPalette.inkSecondary
                        }
                    }
                }
            }
        }
        Text {
            visible: card.rows.length === 0 && card.emptyText !== ""
            text: card.emptyText
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.muted
        }
        Text {
            visible: card.footer !== ""
            Layout.fillWidth: true
            text: card.footer
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: NeuPalette.muted
        }
    }
}
