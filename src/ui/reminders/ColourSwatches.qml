import QtQuick
import QtQuick.Templates as T
import Tessilor

// The six colours a category can take; the chosen one (letter case ignored)
// is ringed. `picked` carries the colour text as listed.
Row {
    id: swatches

    property var colours: []
    property string chosen: ""
    signal picked(string colour)

    spacing: 6

    Repeater {
        model: swatches.colours

        T.AbstractButton {
            id: swatch
            required property string modelData
            objectName: "swatch_" + modelData
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 18
            implicitHeight: 18
            focusPolicy: Qt.StrongFocus
            Accessible.name: modelData
            onClicked: swatches.picked(modelData)
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            background: Rectangle {
                radius: 9
                color: Hex.color(swatch.modelData)
                border.width: swatch.modelData.toLowerCase() === swatches.chosen.toLowerCase() ? 2 : 0
                border.color: NeuPalette.ink

                FocusRing { control: swatch; cornerRadius: 9 }
            }
        }
    }
}
