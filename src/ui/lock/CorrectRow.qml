import QtQuick
import QtQuick.Layouts
import Tessilor

// The feedback after a right answer.
RowLayout {
    property bool awaitingBackup: false

    Layout.topMargin: 4
    spacing: 10

    Text {
        text: "✔"
        font.pixelSize: 15
        color: NeuPalette.success
    }
    Text {
        text: parent.awaitingBackup ? "Correct. Back up now to unlock." : "Correct."
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: NeuPalette.inkStrong
    }
    Item { Layout.fillWidth: true }
}
