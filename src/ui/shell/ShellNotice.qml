import QtQuick
import Tessilor

// One line the main window reports (an error or a confirmation) with a way to
// dismiss it. Hidden while it has no text.
Rectangle {
    id: notice

    property string text
    property bool isError: true
    signal dismissed()

    visible: text.length > 0
    implicitHeight: Math.max(line.implicitHeight, dismiss.implicitHeight) + 16
    radius: 12
    color: isError ? NeuPalette.dangerTint : NeuPalette.plumTint
    border.width: 1
    border.color: isError ? NeuPalette.dangerLine : NeuPalette.plumLine

    Text {
        id: line
        objectName: "noticeText"
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.right: dismiss.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: notice.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: notice.isError ? NeuPalette.danger : NeuPalette.plumDeep
    }
    NeuButton {
        id: dismiss
        objectName: "dismiss"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: 30
        kind: ButtonKind.Danger
        text: "Dismiss"
        onClicked: notice.dismissed()
    }
}
