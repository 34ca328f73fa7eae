import QtQuick
import QtQuick.Layouts
import Tessilor

// A dropdown row that acts only after it has been held for three seconds
// while a fill sweeps across it. Letting go early, or moving more than 30
// pixels, runs nothing and empties the fill at once. A disabled row is dimmed
// and takes no presses.
Item {
    id: row

    property string title
    property string hint
    property color colour: NeuPalette.ink
    // The clock the hold is timed by (the system's unless a test gives one).
    property alias clock: hold.clock
    readonly property alias pressing: hold.holding
    readonly property alias progress: hold.progress
    readonly property string shownTitle: pressing ? "Keep holding…" : title

    signal completed()

    implicitWidth: content.implicitWidth + 20
    implicitHeight: content.implicitHeight + 16
    opacity: enabled ? 1 : 0.5

    HoldProgress {
        id: hold
        seconds: 3
        onCompleted: row.completed()
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(row.colour.r, row.colour.g, row.colour.b, row.pressing ? 0.12 : 0)
    }

    Rectangle {
        id: fill
        width: parent.width * row.progress
        height: parent.height
        radius: 8
        color: Qt.rgba(row.colour.r, row.colour.g, row.colour.b, 0.18)
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 8

        Text {
            text: row.shownTitle
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: row.enabled ? row.colour : NeuPalette.faint
            Layout.fillWidth: true
            elide: Text.ElideRight
        }
        Text {
            text: row.hint
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.faint
        }
    }

    MouseArea {
        id: area
        property point start

        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        preventStealing: true
        onPressed: mouse => {
            start = Qt.point(mouse.x, mouse.y)
            hold.press()
        }
        onPositionChanged: mouse => {
            if (Math.hypot(mouse.x - start.x, mouse.y - start.y) > 30)
                hold.release()
        }
        onReleased: hold.release()
        onCanceled: hold.release()
    }
}
