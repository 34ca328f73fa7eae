import QtQuick
import QtQuick.Layouts
import Tessilor

// Step 1: switch curated sets on or off, resume a draft, or start a deck of one's own.
ColumnLayout {
    id: step

    property QtObject page

    spacing: 16

    SectionLabel { text: "Curated sets · switch on any you want" }

    // The sets side by side at equal widths; a Row, as they change when one
    // is switched on (see BuilderHelpPanel).
    Row {
        id: curatedRow
        Layout.fillWidth: true
        spacing: 16
        Repeater {
            id: curatedSets
            model: step.page ? step.page.curated : []
            CuratedSetCard {
                required property var modelData
                width: (curatedRow.width - curatedRow.spacing * (curatedSets.count - 1))
                       / Math.max(1, curatedSets.count)
                set: modelData
                onSwitchOn: step.page.switchOn(modelData.id)
                onAskRemove: step.page.askRemove(modelData.id)
                onRemove: step.page.removeCurated(modelData.id)
                onKeep: step.page.keep()
            }
        }
    }

    SectionLabel {
        visible: step.page && step.page.drafts.length > 0
        text: "Drafts"
    }
    Column {
        Layout.fillWidth: true
        spacing: 16
        visible: children.length > 1
        Repeater {
            model: step.page ? step.page.drafts : []
            BuilderDraftRow {
                required property var modelData
                width: parent.width
                draft: modelData
                onResume: step.page.continueDraft(modelData.id)
                onRemove: step.page.deleteDraft(modelData.id)
            }
        }
    }

    SectionLabel { text: "Or" }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: ownRow.implicitHeight + 48
        radius: 18
        color: NeuPalette.plum

        RowLayout {
            id: ownRow
            anchors.fill: parent
            anchors.leftMargin: 26
            anchors.rightMargin: 26
            anchors.topMargin: 24
            anchors.bottomMargin: 24
            spacing: 20

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: "Build my own"
                    textFormat: Text.PlainText
                    font.pixelSize: 20
                    font.weight: Font.Black
                    color: "white"
                }
                Text {
                    Layout.fillWidth: true
                    text: "Give it a title, pick typed or multiple choice, then add questions by hand or let an AI turn your notes into a deck."
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    lineHeight: 1.2
                    color: Qt.rgba(1, 1, 1, 0.8)
                    wrapMode: Text.Wrap
                }
            }
            NeuButton {
                id: start
                objectName: "startOwn"
                text: "Start →"
                implicitHeight: 46
                leftPadding: 22
                rightPadding: 22
                kind: ButtonKind.Secondary
                onClicked: step.page.startOwn()
                contentItem: Text {
                    text: start.text
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.weight: Font.Black
                    color: NeuPalette.plum
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
