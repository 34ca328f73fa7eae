import QtQuick
import Tessilor

// The current rung's buffer minutes on the rung's colour; the rung it began
// the lock on when an answer has moved it.
Item {
    id: pill

    property int rung: 0
    property int rungBefore: 0
    property var table: []
    // Rung 4 is the one light rung: dark text on it.
    readonly property color ink: rung === 4 ? NeuPalette.ink : "white"

    implicitWidth: row.implicitWidth + 8 + 12
    implicitHeight: row.implicitHeight + 12

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: QuizPalette.rungs[pill.rung]
        visible: pill.rung !== 6
    }
    QuizShimmer {
        objectName: "pillShimmer"
        anchors.fill: parent
        radius: height / 2
        visible: pill.rung === 6
    }
    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: pill.ink
            opacity: 0.85
        }
        Text {
            objectName: "pillText"
            text: "Buffer time · " + LockCard.rungMinutes(pill.table, pill.rung) + " min"
            font.pixelSize: 12
            font.weight: Font.Bold
            font.letterSpacing: 0.5
            color: pill.ink
        }
        Text {
            objectName: "wasText"
            visible: pill.rungBefore !== pill.rung
            text: "(was " + LockCard.rungMinutes(pill.table, pill.rungBefore) + ")"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            font.letterSpacing: 0.5
            color: pill.ink
            opacity: 0.75
        }
    }
}
