import QtQuick
import QtQuick.Layouts
import Tessilor

// The button row that ends a modal card: a rule across its top and, 6 points
// below it, its children in a row (a filling Item pushes the rest right).
// Give `bar` as the content's `footer`: a modal's chrome then takes it out of
// this holder, pinned at the card's foot, and the holder takes no room.
Item {
    id: holder

    default property alias buttons: row.data
    property alias spacing: row.spacing
    readonly property Item bar: bar

    visible: bar.parent === holder
    implicitWidth: bar.implicitWidth
    implicitHeight: bar.implicitHeight

    Item {
        id: bar
        width: holder.width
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
}
