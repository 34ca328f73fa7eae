import QtQuick
import Tessilor
import QtQuick.Templates as T

// One of the month calendar's two arrows: a chevron centred in 28 by 28.
T.AbstractButton {
    id: button

    property string symbol

    implicitWidth: 28
    implicitHeight: 28
    focusPolicy: Qt.TabFocus

    contentItem: Item {
        PickerSymbol {
            anchors.centerIn: parent
            width: 12
            height: 12
            name: button.symbol
            lineWidth: 2
            color: "#4B5563"
        }
    }
    FocusRing {
        cornerRadius: 8
    }
}
