import QtQuick

// Behind a session dialog on every screen: clicks outside the dialog go nowhere.
Rectangle {
    color: Qt.rgba(0, 0, 0, 0.25)
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }
}
