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
        objectName: "debugLinks"
        titles: ["Lock now", "Recent events", "Export settings.json"]
        onClicked: (position) => {
            if (position === 0)
                section.model.lockNow()
            else if (position === 1)
                section.model.showRecentEvents()
            else
                section.model.exportSettings()
        }
    }
}
