import QtQuick
import QtQuick.Layouts
import Tessilor

// One saved draft with "Continue" and "Delete".
Rectangle {
    id: row

    property var draft: ({})
    signal resume()
    signal remove()

    color: "white"
    radius: 12
    implicitHeight: content.implicitHeight + 20

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.draft.title || ""
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.bold: true
                color: NeuPalette.ink
                elide: Text.ElideRight
            }
            Text {
                text: row.draft.detail || ""
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: NeuPalette.muted
            }
        }
        BuilderTextButton {
            objectName: "continueDraft"
            text: "Continue"
            color: NeuPalette.plum
            onClicked: row.resume()
        }
        BuilderTextButton {
            objectName: "deleteDraft"
            text: "Delete"
            color: NeuPalette.danger
            onClicked: row.remove()
        }
    }
}
