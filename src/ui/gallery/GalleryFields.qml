import QtQuick
import Tessilor

GallerySection {
    id: section
    title: "Fields and setting rows"

    property string name: "Spanish verbs"

    Row {
        spacing: 14
        NeuTextField { width: 240; placeholderText: "Deck name" }
        NeuTextField {
            width: 240
            text: section.name
            onTextEdited: section.name = text
        }
        NeuTextField { width: 120; height: 32; placeholderText: "Small"; font.pixelSize: 12 }
    }
    Column {
        width: 640
        SettingRow {
            width: parent.width
            title: "Penalty mode"
            NeuToggle { isOn: true }
        }
        SettingRow {
            width: parent.width
            title: "Typing idle"
            detail: "Seconds without a key press before a lock may engage."
            NeuTextField { width: 80; height: 32; text: "3" }
        }
        SettingRow {
            width: parent.width
            title: "Videos"
            detail: "When a video plays, the lock waits until it stops or the window leaves full screen. A long explanation wraps onto as many lines as the row needs, and the control keeps its size."
            SegmentSwitch { options: ["Wait", "Full screen only", "Never"]; selection: 1 }
        }
    }
}
