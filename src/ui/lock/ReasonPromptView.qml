import QtQuick
import Tessilor

// The reason prompt's card: the explanation, the reason, and the two ways out.
DialogChrome {
    id: view

    property string prompt: ""
    property string confirmLabel: ""
    property alias reason: field.text
    // Something left once white space is trimmed from both ends.
    readonly property bool reasonGiven: reason.trim().length > 0
    signal confirmed(string reason)
    signal cancelled()

    onCloseRequested: cancelled()

    Text {
        width: parent.width
        text: view.prompt
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: Math.ceil(metrics.height) + 4
        font.pixelSize: 14
        color: SessionPalette.muted
        FontMetrics { id: metrics; font.pixelSize: 14 }
    }
    ReasonField {
        id: field
        width: parent.width
        placeholder: "What came up?"
    }
    Column {
        width: parent.width
        spacing: 10

        Rectangle {
            objectName: "confirmButton"
            width: parent.width
            height: 48
            radius: 10
            color: SessionPalette.red
            enabled: view.reasonGiven
            opacity: enabled ? 1 : 0.5
            Text {
                anchors.centerIn: parent
                text: view.confirmLabel
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.Bold
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: view.confirmed(view.reason)
            }
        }
        Item {
            width: parent.width
            height: 40
            Text {
                anchors.centerIn: parent
                text: "Keep going"
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: SessionPalette.muted
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: view.cancelled()
            }
        }
    }
}
