import QtQuick
import QtQuick.Layouts
import Tessilor

// The button row that ends a modal card: a rule across its top and, 6 points
// below it, its children in a row (a filling Item pushes the rest right).
Item {
    default property alias buttons: row.data
    property alias spacing: row.spacing

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 6

    Rectangle {
        width: parent.width
        height: 1
        color: NeuPalette.rule
    }
    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
