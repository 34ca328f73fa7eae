import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tessilor

// The card a grace period shows every 15 minutes, and once more, final and
// not to be dismissed, in its last 5 minutes. Everything comes from the
// rest-day engine (`engine`); the card holds no state.
Item {
    id: root

    required property QtObject engine
    // Nothing shows through the window (no compositor): the final card's ring
    // is drawn solid, as it would look over a light window.
    property bool opaque: false
    readonly property color ringColour: Qt.rgba(SessionPalette.plum.r, SessionPalette.plum.g,
                                                SessionPalette.plum.b, 0.35)
    readonly property color solidRingColour: Qt.tint("white", ringColour)

    // Outside a grace period (or without the engine) the card counts nothing.
    readonly property bool isFinal: engine ? engine.reminderIsFinal : false
    readonly property real remaining: engine ? engine.graceRemaining : 0
    readonly property int graceMinutes: engine ? engine.graceMinutes : 0
    readonly property real ring: isFinal ? 6 : 0

    implicitWidth: card.width + 2 * ring
    implicitHeight: card.height + 2 * ring

    component CardText: Text {
        textFormat: Text.PlainText
        color: "white"
        wrapMode: Text.Wrap
    }

    Rectangle {
        objectName: "windowCard"
        visible: root.isFinal && root.opaque
        width: root.implicitWidth
        height: root.implicitHeight
        radius: 24
        color: root.solidRingColour
    }
    Rectangle {
        // The ring of the final card, 4 points beyond its edge.
        visible: root.isFinal && !root.opaque
        x: root.ring - 6
        y: root.ring - 6
        width: card.width + 12
        height: card.height + 12
        radius: 24
        color: "transparent"
        border.width: 4
        border.color: root.ringColour
    }

    Rectangle {
        id: card
        objectName: "windowCard"
        x: root.ring
        y: root.ring
        width: root.isFinal ? 360 : 340
        height: column.implicitHeight + 2 * (root.isFinal ? 24 : 22)
        radius: 18
        color: SessionPalette.plum

        ColumnLayout {
            id: column
            x: root.isFinal ? 26 : 24
            y: root.isFinal ? 24 : 22
            width: card.width - 2 * x
            spacing: 12

            CardText {
                Layout.fillWidth: true
                text: root.isFinal ? "Grace period ends soon" : "Grace period \u00B7 Lord's Day"
                font.pixelSize: 11
                font.bold: true
                font.letterSpacing: 1.5
                font.capitalization: Font.AllUppercase
                opacity: 0.7
            }
            CardText {
                objectName: "graceCountdown"
                text: RestDayText.countdown(root.remaining, root.isFinal)
                wrapMode: Text.NoWrap
                font.pixelSize: root.isFinal ? 64 : 44
                font.weight: Font.Black
                font.letterSpacing: -1
            }

            CardText {
                objectName: "graceMessage"
                visible: !root.isFinal
                Layout.fillWidth: true
                text: RestDayText.graceMessage(root.graceMinutes, root.remaining)
                font.pixelSize: 14
                lineHeightMode: Text.FixedHeight
                lineHeight: 20
                opacity: 0.85
            }
            T.AbstractButton {
                id: dismiss
                objectName: "dismissGrace"
                visible: !root.isFinal
                Layout.fillWidth: true
                implicitHeight: 42
                text: "Dismiss"
                onClicked: if (!root.isFinal) root.engine.hideReminder()
                contentItem: Text {
                    text: dismiss.text
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.Black
                    color: SessionPalette.plum
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 10
                    color: "white"
                    opacity: dismiss.down ? 0.85 : 1
                }
            }
            CardText {
                visible: !root.isFinal
                Layout.fillWidth: true
                text: "Reminds again in 15 min \u00B7 the final 5 minutes cannot be dismissed"
                font.pixelSize: 11
                opacity: 0.6
            }

            Rectangle {
                objectName: "graceProgress"
                visible: root.isFinal
                Layout.fillWidth: true
                implicitHeight: 6
                radius: 3
                color: Qt.rgba(1, 1, 1, 0.25)
                Rectangle {
                    objectName: "graceProgressFill"
                    height: parent.height
                    radius: 3
                    color: "white"
                    width: parent.width * Math.max(0, Math.min(1, root.remaining / 300))
                }
            }
            CardText {
                visible: root.isFinal
                Layout.fillWidth: true
                text: "Save and close. When this reaches zero the Lord's Day screen comes back."
                font.pixelSize: 14
                lineHeightMode: Text.FixedHeight
                lineHeight: 20
                opacity: 0.85
            }
            CardText {
                visible: root.isFinal
                Layout.fillWidth: true
                text: "This card stays until the grace period ends."
                font.pixelSize: 11
                opacity: 0.6
            }
        }
    }
}
