import QtQuick
import QtQuick.Layouts
import Tessilor

// The week's notable events: overrides, skips, pauses and the like.
NeuCard {
    id: card

    property var rows: []

    topPadding: 18
    bottomPadding: 18
    leftPadding: 20
    rightPadding: 20

    ColumnLayout {
        width: parent.width
        spacing: 10

        SectionLabel { text: "Overrides, skips, pauses" }

        Column {
            Layout.fillWidth: true
            spacing: 10
            visible: children.length > 1
            Repeater {
                model: card.rows

                Item {
                    required property var modelData
                    width: parent.width
                    implicitHeight: entry.implicitHeight + 16

                    ColumnLayout {
                        id: entry
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 10
                            ElidedText {
                                objectName: "overrideTitle"
                                // What the time leaves.
                                Layout.fillWidth: true
                                Layout.preferredWidth: 0
                                text: modelData.title
                                // Two lines before it is cut.
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                font.pixelSize: 13
                                font.bold: true
                                color: NeuPalette.ink
                            }
                            Text {
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: 1
                                Layout.minimumWidth: implicitWidth
                                text: modelData.at
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                color: NeuPalette.faint
                            }
                        }
                        Text {
                            visible: modelData.detail !== ""
                            Layout.fillWidth: true
                            text: modelData.detail
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: NeuPalette.muted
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
            visible: card.rows.length === 0
            text: "Nothing to report."
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.muted
        }
    }
}
