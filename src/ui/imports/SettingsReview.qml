import QtQuick
import QtQuick.Layouts
import Tessilor

// The review step of the settings import: every setting the file names with
// its current and new value, and the help column.
RowLayout {
    id: review

    property SettingsImportModel model

    spacing: 20

    function focusApply() {
        applyButton.forceActiveFocus(Qt.OtherFocusReason)
    }

    NeuCard {
        Layout.fillWidth: true
        Layout.fillHeight: true
        topPadding: 18
        bottomPadding: 18
        leftPadding: 20
        rightPadding: 20

        contentItem: ColumnLayout {
            spacing: 10

            RowLayout {
                spacing: 8
                Rectangle {
                    width: 8
                    height: 8
                    radius: 4
                    color: NeuPalette.success
                }
                Text {
                    objectName: "reviewSummary"
                    text: review.model ? review.model.summary : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Black
                    color: NeuPalette.success
                }
            }

            MaybeScroll {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Column {
                    width: parent.width
                    spacing: 6

                    Repeater {
                        objectName: "changeRows"
                        model: review.model ? review.model.changes : []

                        Rectangle {
                            objectName: "changeRow"
                            required property var modelData
                            width: parent.width
                            implicitHeight: changeRow.implicitHeight + 16
                            radius: 10
                            color: "white"

                            RowLayout {
                                id: changeRow
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.topMargin: 8
                                anchors.leftMargin: 12
                                anchors.rightMargin: 12
                                spacing: 12
                                // A name longer than its column wraps in it.
                                Text {
                                    objectName: "changeName"
                                    Layout.preferredWidth: 240
                                    Layout.maximumWidth: 240
                                    Layout.alignment: Qt.AlignTop
                                    text: modelData.name
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 14
                                    font.weight: Font.DemiBold
                                    color: NeuPalette.ink
                                }
                                Text {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Layout.alignment: Qt.AlignTop
                                    objectName: "changeBefore"
                                    text: modelData.before
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 13
                                    color: NeuPalette.faint
                                }
                                Text {
                                    Layout.alignment: Qt.AlignTop
                                    text: "\u2192"
                                    textFormat: Text.PlainText
                                    font.pixelSize: 13
                                    color: NeuPalette.faint
                                }
                                Text {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    Layout.alignment: Qt.AlignTop
                                    text: modelData.after
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 13
                                    font.bold: true
                                    color: modelData.changes ? NeuPalette.ink : NeuPalette.faint
                                }
                            }
                        }
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: actions.implicitHeight + 10

                Rectangle {
                    width: parent.width
                    height: 1
                    color: NeuPalette.rule
                }
                RowLayout {
                    id: actions
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    spacing: 12
                    Item { Layout.fillWidth: true }
                    NeuButton {
                        objectName: "backButton"
                        text: "Back"
                        kind: ButtonKind.Secondary
                        implicitHeight: 40
                        onClicked: review.model.back()
                    }
                    NeuButton {
                        id: applyButton
                        objectName: "applyButton"
                        text: "Apply settings \u2192"
                        kind: ButtonKind.Plum
                        implicitHeight: 44
                        onClicked: review.model.apply()
                    }
                }
            }
        }
    }

    ImportHelpCard {
        Layout.preferredWidth: 260
        Layout.alignment: Qt.AlignTop
        entries: review.model ? review.model.help : []
    }
}
