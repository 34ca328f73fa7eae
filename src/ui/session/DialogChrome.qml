import QtQuick
import Tessilor

// The white card of a session dialog: an upper-cased title, a close cross, a
// rule, then the dialog's own content 20 px apart.
Item {
    id: chrome
    required property string title
    signal closeRequested()
    default property alias content: body.data

    implicitWidth: 440
    implicitHeight: column.implicitHeight + 30 + 32

    SoftShadow {
        shapeWidth: parent.width
        shapeHeight: parent.height
        cornerRadius: 18
        radius: 45
        offsetY: 30
        color: Qt.rgba(0, 0, 0, 0.4)
    }
    Rectangle {
        id: card
        objectName: "windowCard"
        anchors.fill: parent
        radius: 18
        color: "white"
    }
    Column {
        id: column
        x: 34
        y: 30
        width: parent.width - 68
        spacing: 20
        Item {
            width: parent.width
            height: header.implicitHeight + 14
            Row {
                id: header
                width: parent.width
                Text {
                    width: parent.width - close.width
                    anchors.verticalCenter: parent.verticalCenter
                    text: chrome.title.toUpperCase()
                    textFormat: Text.PlainText
                    color: SessionPalette.muted
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    font.letterSpacing: 2.7
                }
                Text {
                    id: close
                    text: "\u00D7"
                    textFormat: Text.PlainText
                    color: SessionPalette.faint
                    font.pixelSize: 20
                    MouseArea {
                        objectName: "closeCross"
                        anchors.fill: parent
                        anchors.margins: -6
                        onClicked: chrome.closeRequested()
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: SessionPalette.divider
            }
        }
        Column {
            id: body
            width: parent.width
            spacing: 20
        }
    }
}
