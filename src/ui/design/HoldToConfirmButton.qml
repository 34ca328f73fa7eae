import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tessilor

// A destructive action behind a press-and-hold: keep the mouse button (or
// Space) down for `seconds` while the ring fills and the countdown runs;
// confirmed() is emitted once when the hold completes, and letting go early
// cancels. Dragging off the button does not cancel; releasing anywhere does.
T.AbstractButton {
    id: control

    property string title
    property real seconds: 5
    // The clock the hold is timed by (the system's unless a test gives one).
    property alias clock: hold.clock
    readonly property alias progress: hold.progress
    readonly property alias holding: hold.holding
    readonly property string label: hold.progress <= 0 ? title
                                                       : "Hold… " + hold.remainingSeconds
    property real ringProgress: hold.progress
    property bool easingOut: false

    signal confirmed()

    implicitWidth: row.implicitWidth + 36
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    padding: 0
    Accessible.name: title
    // Space presses and releases like the mouse button (the mouse goes to the area below).
    onPressed: begin()
    onReleased: hold.release()
    onCanceled: hold.release()

    HoldProgress {
        id: hold
        seconds: control.seconds
        onCancelled: control.easingOut = true
        onCompleted: control.confirmed()
    }

    Behavior on ringProgress {
        enabled: control.easingOut
        NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
    }

    function begin() {
        easingOut = false
        hold.press()
    }

    background: Rectangle {
        radius: 10
        color: "white"
        border.width: 1
        border.color: NeuPalette.dangerLine

        FocusRing { control: control }
    }

    contentItem: Item {}

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 10

        RingArc {
            id: ring
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            lineWidth: 3
            trackColour: NeuPalette.dangerLine
            arcColour: NeuPalette.danger
            progress: control.ringProgress
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.label
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Bold
            color: NeuPalette.danger
            maximumLineCount: 1
        }
    }

    MouseArea {
        id: press
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        preventStealing: true
        hoverEnabled: true
        onPressed: control.begin()
        onReleased: hold.release()
        onCanceled: hold.release()
    }

    ToolTip.visible: press.containsMouse && !hold.holding
    ToolTip.delay: 600
    ToolTip.text: "Press and hold for " + CountText.counted(Math.trunc(seconds), "second")
}
