import QtQuick
import Tessilor

// Hidden unless the "tessilor.debug" user default is on.
SettingsCard {
    id: section
    title: "Debug"
    rowSpacing: 0

    property SettingsModel model

    SettingRow {
        width: parent.width
        title: "Treat today as Sunday"
        detail: "Runs Sabbath mode now, whatever the day"
        NeuToggle {
            isOn: section.model.debugSunday
            onEdited: (on) => section.model.setDebugSunday(on)
        }
    }
    Item { width: 1; height: 10 }
    LinkRow {
        titles: ["Lock now", "Export settings.json"]
        onClicked: (position) => position === 0 ? section.model.lockNow() : section.model.exportSettings()
    }
}
