import QtQuick
import Tessilor

// Locking on this desktop, reading browser tabs, launching at login and the
// tray icon.
SettingsCard {
    id: section
    title: "System"
    rowSpacing: 0

    property SettingsModel model

    StackedSettingRow {
        width: parent.width
        title: "Accessibility permission"
        detail: section.model.accessibilityDetail
        NeuButton {
            text: "Permissions window"
            kind: ButtonKind.Secondary
            height: 40
            onClicked: section.model.showPermissions()
        }
    }
    SettingRow {
        objectName: "tabsRow"
        width: parent.width
        visible: section.model.tabsOffered
        title: "Browser tabs"
        detail: section.model.tabsDetail
        NeuToggle {
            objectName: "tabsToggle"
            isOn: section.model.tabsOn
            enabled: section.model.tabsSwitchable
            onEdited: (on) => section.model.setTabReading(on)
        }
    }
    SettingRow {
        width: parent.width
        title: "Launch at login"
        detail: section.model.loginDetail
        NeuToggle {
            objectName: "loginToggle"
            isOn: section.model.launchAtLogin
            onEdited: (on) => section.model.setLaunchAtLogin(on)
        }
    }
    SettingRow {
        width: parent.width
        title: "Menu bar icon"
        detail: "Off keeps Tessilor out of the tray; the main window opens instead"
        NeuToggle {
            objectName: "trayToggle"
            isOn: section.model.menuBarIcon
            onEdited: (on) => section.model.setMenuBarIcon(on)
        }
    }
}
