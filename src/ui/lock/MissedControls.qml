import QtQuick
import QtQuick.Layouts
import Tessilor

// After a wrong answer: the way on, when the card comes back, and what the
// miss did to the buffer.
ColumnLayout {
    id: controls

    required property var session
    readonly property alias nextButton: next

    spacing: 10

    Rectangle {
        id: next
        objectName: "nextQuestion"
        Layout.fillWidth: true
        implicitHeight: 56
        radius: 14
        color: NeuPalette.inkStrong
        Text {
            anchors.centerIn: parent
            text: "Next question"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            font.letterSpacing: 0.3
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            // Only while the answer is still the missed one.
            onClicked: if (controls.session && controls.session.phase === 0)
                           controls.session.nextQuestion()
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Text {
            text: LockCard.comesBack(controls.session ? controls.session.reaskGap : 0)
            font.pixelSize: 12
            color: NeuPalette.faint
        }
        Item { Layout.fillWidth: true }
        Text { text: "Hold Esc 5 s to skip (logged)"; font.pixelSize: 12; color: NeuPalette.faint }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: footer.implicitHeight + 24
        radius: 12
        color: NeuPalette.dangerTint
        RowLayout {
            id: footer
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 0
            Text {
                text: {
                    if (!controls.session)
                        return ""
                    controls.session.tier
                    return LockCard.bufferFooter(controls.session)
                }
                font.pixelSize: 13
                color: NeuPalette.dangerDeep
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 16 }
            Text {
                text: "You still need one right answer to unlock"
                font.pixelSize: 13
                color: NeuPalette.muted
            }
        }
    }
}
