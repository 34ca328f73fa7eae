import QtQuick
import Tessilor

// A list of applications as chips (icon, name, remove) and a "+ add" button
// that opens the app chooser. It owns no list: it shows `apps` ({id, name,
// icon}) and reports additions and removals.
Item {
    id: chips

    property var apps: []
    property string chooserTitle: "Choose an app"
    property QtObject services
    signal removed(string appId)
    signal added(string appId)

    function openChooser() { chooser.visible = true }
    function closeChooser() { chooser.visible = false }

    implicitWidth: flow.implicitWidth
    implicitHeight: flow.implicitHeight

    FlowLayout {
        id: flow
        width: chips.width

        Repeater {
            model: chips.apps
            AppChip {
                required property var modelData
                appId: modelData.id
                name: modelData.name
                iconName: modelData.icon
                onRemoved: chips.removed(modelData.id)
            }
        }
        PickerTextButton {
            objectName: "addApp"
            leftPadding: 10
            rightPadding: 10
            topPadding: 6
            bottomPadding: 6
            text: "+ add"
            color: NeuPalette.plum
            onClicked: chips.openChooser()
        }
    }

    AppChooserSheet {
        id: chooser
        visible: false
        title: chips.chooserTitle
        services: chips.services
        onChosen: (appId) => { chooser.visible = false; chips.added(appId) }
        onCancelled: chooser.visible = false
    }
}
