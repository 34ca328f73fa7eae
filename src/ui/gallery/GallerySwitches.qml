import QtQuick
import Tessilor

GallerySection {
    id: section
    title: "Toggles and segments"

    property bool first: true
    property bool second: false
    property int mode: 0
    property int scope: 1

    Row {
        spacing: 18
        NeuToggle { anchors.verticalCenter: parent.verticalCenter; isOn: section.first; onEdited: (on) => section.first = on }
        NeuToggle { anchors.verticalCenter: parent.verticalCenter; isOn: section.second; onEdited: (on) => section.second = on }
        NeuToggle { anchors.verticalCenter: parent.verticalCenter; isOn: true; enabled: false }
        SegmentSwitch {
            options: ["Day", "Week", "Month"]
            selection: section.mode
            onEdited: (index) => section.mode = index
        }
        SegmentSwitch {
            options: ["This Monday only", "Every Monday"]
            selection: section.scope
            onEdited: (index) => section.scope = index
        }
        SegmentSwitch { options: ["None", "selected"]; selection: 5 }
        SegmentSwitch { anchors.verticalCenter: parent.verticalCenter; options: [] }
    }
}
