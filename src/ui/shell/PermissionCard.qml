import QtQuick
import QtQuick.Layouts
import Tessilor

// One step of the first-launch window: its badge, title and text, and on the
// right either the done word or what to press. `extra` items go under the
// text; `actions` replace the done word while the step is not done.
Rectangle {
    id: card

    property int step: 1
    property bool done: false
    property string title
    property string body
    property string doneText: "Granted"
    property bool outlined: false
    default property alias extra: textColumn.data
    property alias actions: actionColumn.data

    implicitHeight: layout.implicitHeight + 28
    radius: 14
    color: "white"
    border.width: outlined ? 2 : 0
    border.color: NeuPalette.plum

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.topMargin: 14
        anchors.bottomMargin: 14
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 16

        StepBadge {
            Layout.alignment: Qt.AlignVCenter
            step: card.step
            done: card.done
        }

        ColumnLayout {
            id: textColumn
            Layout.fillWidth: true
            Layout.rightMargin: 12
            spacing: 4

            Text {
                objectName: "cardTitle"
                text: card.title
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.Bold
                color: NeuPalette.ink
            }
            Text {
                objectName: "cardBody"
                Layout.fillWidth: true
                text: card.body
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: 15 + 3
                font.pixelSize: 12
                color: NeuPalette.muted
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
            spacing: 8

            Text {
                objectName: "doneText"
                Layout.alignment: Qt.AlignRight
                visible: card.done
                text: card.doneText
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Bold
                color: NeuPalette.success
            }
            ColumnLayout {
                id: actionColumn
                Layout.alignment: Qt.AlignRight
                visible: !card.done
                spacing: 8
            }
        }
    }
}
