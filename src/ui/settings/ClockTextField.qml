import QtQuick
import Tessilor

// A time of day typed as hours and minutes. When the edit ends, a readable
// time that differs from the stored one is committed as "HH:mm"; anything
// unreadable shows the stored time again.
NeuTextField {
    id: field

    property string stored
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
        const time = SettingsInput.readClock(text)
        if (time === "")
            text = stored
        else if (time !== stored)
            commit(time)
    }
    onStoredChanged: text = stored
    onAccepted: applyEdit()
    onActiveFocusChanged: if (!activeFocus) applyEdit()
}
