import QtQuick
import Tessilor

// The Sunday rest day.
SettingsCard {
    id: section
    title: "Sabbath mode"
    rowSpacing: 0

    property SettingsModel model

    SettingRow {
        width: parent.width
        title: "Enabled"
        detail: "On a Sunday the first activity brings the Lord's Day screen: no timer, no questions. A grace period of 5 minutes to an hour sees a task out, with a reminder every 15 minutes. Needing the day asks for a reason and is listed as a Sabbath Day Exception in the weekly report."
        NeuToggle {
            objectName: "sabbathToggle"
            isOn: section.model.sabbathMode
            onEdited: (on) => section.model.setSabbathMode(on)
        }
    }
}
