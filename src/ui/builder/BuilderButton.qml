import QtQuick
import Tessilor

// A NeuButton that Enter activates as well as Space.
NeuButton {
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()
}
