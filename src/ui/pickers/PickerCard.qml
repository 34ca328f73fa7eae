import QtQuick
import Tessilor
import QtQuick.Templates as T

// The white card a picker sits on inside a popover: its contentItem with 20
// of padding on a rounded white rectangle, without border or shadow.
T.Control {
    padding: 20
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Rectangle {
        radius: 16
        color: "white"
    }
}
