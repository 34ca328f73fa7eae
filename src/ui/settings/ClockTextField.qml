import QtQuick
import Tessilor

// A time of day typed as hours and minutes. When the edit ends, a readable
// time that differs from the stored one is committed as "HH:mm". A time that
// cannot be read stays as typed, with `problem` saying why; a field emptied
// shows the stored time again.
NeuTextField {
    id: field

    property string stored
    // Why the text typed last cannot be read; "" when it can.
    property string problem
    signal commit(string time)

    implicitWidth: 60
    implicitHeight: 28
    leftPadding: 2
    rightPadding: 2
    horizontalAlignment: TextInput.AlignHCenter
    placeholderText: "HH:mm"
    font.pixelSize: 13
    font.weight: Font.DemiBold
    text: stored

    function applyEdit() {
        problem = SettingsInput.clockProblem(text)
        if (problem !== "")
            return
        const time = SettingsInput.readClock(text)
        if (time === "")
            text = stored
        else if (time !== stored)
            commit(time)
    }
    onStoredChanged: {
        text = stored
        problem = ""
    }
    onAccepted: applyEdit()
    onActiveFocusChanged: if (!activeFocus) applyEdit()

    Rectangle {
        visible: field.problem !== ""
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: NeuPalette.danger
    }
}
