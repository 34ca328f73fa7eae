import QtQuick
import Tessilor

// The call applications that get through a lock and the applications
// always allowed during sessions.
SettingsCard {
    id: section
    title: "Apps"

    property SettingsModel model

    Column {
        width: parent.width
        spacing: 8
        Text {
            text: "Calls always get through"
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: NeuPalette.ink
        }
        AppChips {
            objectName: "callChips"
            width: parent.width
            services: section.model.services
            apps: section.model.callApps
            onRemoved: (appId) => section.model.removeCallApp(appId)
            onAdded: (appId) => section.model.addCallApp(appId)
        }
    }
    Column {
        width: parent.width
        spacing: 8
        Text {
            text: "Always allowed during sessions"
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: NeuPalette.ink
        }
        AppChips {
            objectName: "allowedChips"
            width: parent.width
            services: section.model.services
            apps: section.model.allowedApps
            onRemoved: (appId) => section.model.removeAllowedApp(appId)
            onAdded: (appId) => section.model.addAllowedApp(appId)
        }
    }
}
