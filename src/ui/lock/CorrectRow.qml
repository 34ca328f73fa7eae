import QtQuick
import QtQuick.Layouts

// The feedback after a right answer.
RowLayout {
    property bool awaitingBackup: false

    Layout.topMargin: 4
    spacing: 10

    Text {
        text: "✔"
        font.pixelSize: 15
        color: "#16a34a"
    }
    Text {
        text: parent.awaitingBackup ? "Correct. Back up now to unlock." : "Correct."
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: "#111827"
    }
    Item { Layout.fillWidth: true }
}
