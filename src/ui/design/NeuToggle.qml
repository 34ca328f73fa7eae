import QtQuick
import QtQuick.Templates as T
import Tessilor

// An on/off switch. It shows `isOn` and never changes it itself: a click (or
// Space) emits edited() with the new value, for the caller to store, e.g.
//   NeuToggle { isOn: settings.flag; onEdited: (on) => settings.flag = on }
T.AbstractButton {
    id: control

    property bool isOn: false
    signal edited(bool isOn)

    implicitWidth: 40
    implicitHeight: 24
    padding: 0
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1.0 : 0.5

    onClicked: edited(!isOn)

    background: Rectangle {
        radius: height / 2
        color: control.isOn ? NeuPalette.charcoal : Hex.color("#CFD3DB")
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }

        FocusRing { control: control; cornerRadius: 12 }
    }

    contentItem: Item {
        Rectangle {
            id: knob
            objectName: "knob"
            width: 18
            height: 18
            radius: 9
            y: 3
            x: control.isOn ? parent.width - width - 3 : 3
            color: "white"
            Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        }
    }
}
