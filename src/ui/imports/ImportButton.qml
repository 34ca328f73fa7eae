import QtQuick
import Tessilor

// The import pages' NeuButton: Enter and Return press it too.
NeuButton {
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
}
