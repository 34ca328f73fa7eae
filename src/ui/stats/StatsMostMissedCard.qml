import QtQuick
import QtQuick.Layouts
import Tessilor

// The cards missed most lately, and the week's questions.
NeuCard {
    id: card

    property var panels: ({})
    // The cards' ratios are still being read: the list follows.
    property bool loading: false

    topPadding: 18
    bottomPadding: 18
    leftPadding: 20
    rightPadding: 20

    ColumnLayout {
        width: parent.width
        spacing: 10

        SectionLabel { text: "Most missed lately" }

        Text {
            objectName: "mostMissedLoading"
            visible: card.loading
            Layout.fillWidth: true
            text: "Weighing every answer…"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: NeuPalette.muted
        }
        Column {
            Layout.fillWidth: true
            spacing: 10
            visible: !card.loading && children.length > 1
            Repeater {
                model: card.panels.mostMissed ?? []

                Item {
                    required property var modelData
                    width: parent.width
                    implicitHeight: line.implicitHeight + 16

                    RowLayout {
                        id: line
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12

                        Column {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                width: parent.width
                                text: modelData.prompt
                                textFormat: Text.PlainText
                                font: modelData.font !== "" ? Typography.font(modelData.font, 18)
                                                             : Qt.font({ pixelSize: 15, weight: Font.DemiBold })
                                color: NeuPalette.ink
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Text {
                                width: parent.width
                                text: modelData.deckName
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: NeuPalette.faint
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        Text {
                            text: modelData.percent
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            font.weight: Font.Black
                            color: Hex.color(modelData.color)
                        }
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: NeuPalette.ruleLight
                    }
                }
            }
        }
        Text {
            visible: !card.loading && (card.panels.mostMissed ?? []).length === 0
            text: "Nothing missed lately."
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.muted
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: "Recent misses weigh more. A card missed often long ago but right lately drops off this list."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: NeuPalette.muted
        }
        NeuWell {
            Layout.fillWidth: true
            padding: 14

            ColumnLayout {
                width: parent.width
                spacing: 8

                SectionLabel { text: "Questions this week" }
                StatsAnswerRow {
                    objectName: "inProgressRow"
                    label: "In-progress material"
                    rightCount: card.panels.inProgressRight ?? 0
                    wrongCount: card.panels.inProgressWrong ?? 0
                }
                StatsAnswerRow {
                    objectName: "legacyRow"
                    label: "Legacy material"
                    rightCount: card.panels.legacyRight ?? 0
                    wrongCount: card.panels.legacyWrong ?? 0
                }
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        objectName: "locksLabel"
                        Layout.fillWidth: true
                        text: "Locks cleared first try"
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: NeuPalette.ink
                        wrapMode: Text.Wrap // a narrow well wraps it rather than cut it
                    }
                    Text {
                        text: card.panels.locks ?? ""
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.bold: true
                        color: NeuPalette.ink
                    }
                }
            }
        }
    }
}
