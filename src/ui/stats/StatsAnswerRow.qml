import QtQuick
import QtQuick.Layouts
import Tessilor

// "In-progress material … 12 right · 3 wrong".
RowLayout {
    id: row

    property string label
    property int rightCount: 0
    property int wrongCount: 0

    Layout.fillWidth: true

    // A narrow well wraps the label rather than cut it.
    Text {
        objectName: "answerLabel"
        Layout.fillWidth: true
        text: row.label
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: NeuPalette.ink
        wrapMode: Text.Wrap
    }
    Row {
        Text {
            text: row.rightCount + " right"
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.bold: true
            color: NeuPalette.success
        }
        Text {
            text: " · "
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: NeuPalette.ink
        }
        Text {
            text: row.wrongCount + " wrong"
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.bold: true
            color: NeuPalette.danger
        }
    }
}
