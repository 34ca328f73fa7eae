import QtQuick
import QtQuick.Layouts
import Tessilor

// After a wrong answer: what was given, struck through, and the right answer.
TintedPanel {
    id: panel

    required property var session
    readonly property var typed: session ? session.missTyped : undefined
    readonly property var alsoAccepted: session ? session.missAlsoAccepted : []

    radius: 16
    fill: NeuPalette.dangerTint
    border_: NeuPalette.dangerLine
    topPadding: 22
    bottomPadding: 22
    sidePadding: 24

    ColumnLayout {
        width: panel.contentWidth
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.alignment: Qt.AlignBaseline
                text: "YOU ANSWERED"
                font.pixelSize: 11
                font.weight: Font.Bold
                font.letterSpacing: 1.3
                color: NeuPalette.danger
            }
            Item { Layout.fillWidth: true }
            Text {
                Layout.alignment: Qt.AlignBaseline
                Layout.maximumWidth: panel.contentWidth * 0.7
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                objectName: "givenAnswer"
                text: panel.typed !== undefined ? panel.typed : "nothing"
                font.pixelSize: 18
                font.strikeout: panel.typed !== undefined
                color: NeuPalette.dangerDeep
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: NeuPalette.dangerLine
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.alignment: Qt.AlignBaseline
                text: "CORRECT ANSWER"
                font.pixelSize: 11
                font.weight: Font.Bold
                font.letterSpacing: 1.3
                color: NeuPalette.muted
            }
            Item { Layout.fillWidth: true }
            Text {
                Layout.alignment: Qt.AlignBaseline
                Layout.maximumWidth: panel.contentWidth * 0.7
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: panel.session ? panel.session.missCanonical : ""
                font.pixelSize: 26
                font.weight: Font.DemiBold
                color: NeuPalette.inkStrong
            }
        }
        Text {
            Layout.fillWidth: true
            objectName: "alsoAccepted"
            visible: panel.alsoAccepted.length > 0
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: "also accepted: " + panel.alsoAccepted.join(", ")
            font.pixelSize: 13
            color: NeuPalette.muted
        }
    }
}
