import QtQuick
import QtQuick.Controls
import Tessilor

// "Reason (required)" over a multi-line box of fixed height; the reason is
// plain text, kept by the dialog that uses the field. The box holds the
// keyboard from the start: typing goes to it even before it is clicked.
Column {
    id: field
    property alias text: editor.text
    required property string placeholder
    spacing: 8

    Text {
        text: "Reason (required)"
        textFormat: Text.PlainText
        color: SessionPalette.label
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
    Rectangle {
        width: field.width
        height: 92
        radius: 10
        color: SessionPalette.field
        border.color: SessionPalette.border
        border.width: 1
        ScrollView {
            focus: true
            anchors.fill: parent
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            TextArea {
                id: editor
                objectName: "reasonEditor"
                focus: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font.pixelSize: 15
                color: SessionPalette.ink
                background: null
                padding: 2
                inputMethodHints: Qt.ImhNoPredictiveText
            }
        }
        Text {
            visible: editor.text.length === 0
            x: 14
            y: 12
            text: field.placeholder
            textFormat: Text.PlainText
            color: SessionPalette.faint
            font.pixelSize: 15
        }
    }
}
