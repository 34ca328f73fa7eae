import QtQuick
import QtQuick.Layouts
import Tessilor

// The open form of one block: label, activity and minutes, and for a work
// block its allowed sites and applications. Every edit goes to the model at once.
Rectangle {
    id: form

    property SessionEditorModel model
    property int position: -1
    property var row: ({})
    readonly property bool work: row.isWork === true

    implicitHeight: column.implicitHeight + 20
    radius: 10
    color: NeuPalette.base

    ColumnLayout {
        id: column
        x: 10
        y: 10
        width: form.width - 20
        spacing: 8

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            NeuTextField {
                objectName: "blockLabel"
                placeholderText: "Label"
                text: form.row.label ?? ""
                Layout.fillWidth: true
                Layout.preferredHeight: 34
                onTextEdited: form.model.setBlockLabel(form.position, text)
            }
            NeuTextField {
                objectName: "blockActivity"
                visible: form.work
                placeholderText: "Activity (subject)"
                text: form.row.activity ?? ""
                Layout.preferredWidth: 150
                Layout.preferredHeight: 34
                onTextEdited: form.model.setBlockActivity(form.position, text)
            }
            NeuTextField {
                objectName: "blockMinutes"
                placeholderText: "min"
                text: form.row.minutes ?? ""
                inputMethodHints: Qt.ImhDigitsOnly
                Layout.preferredWidth: 70
                Layout.preferredHeight: 34
                onTextEdited: form.model.setBlockMinutesText(form.position, text)
                onEditingFinished: text = Qt.binding(() => form.row.minutes ?? "")
            }
        }

        ColumnLayout {
            visible: form.work
            spacing: 6
            Layout.fillWidth: true
            SectionLabel { text: "Allowed sites" }
            HostChips {
                hosts: form.row.sites ?? []
                Layout.fillWidth: true
                onAdd: (typed) => form.model.addBlockSite(form.position, typed)
                onRemove: (host) => form.model.removeBlockSite(form.position, host)
            }
        }
        ColumnLayout {
            visible: form.work
            spacing: 6
            Layout.fillWidth: true
            SectionLabel { text: "Allowed apps" }
            AllowedAppChips {
                apps: form.row.apps ?? []
                choices: form.model ? form.model.applicationChoices() : []
                Layout.fillWidth: true
                onAdd: (id) => form.model.addBlockApp(form.position, id)
                onRemove: (id) => form.model.removeBlockApp(form.position, id)
            }
        }
        Text {
            visible: form.work
            text: "Empty means the screen is fully covered for this block."
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.muted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            TextLinkButton {
                objectName: "removeBlock"
                text: "Remove block"
                pixelSize: 12
                color: NeuPalette.danger
                onClicked: form.model.removeBlock(form.position)
            }
            Item { Layout.fillWidth: true }
            TextLinkButton {
                objectName: "blockDone"
                text: "Done"
                pixelSize: 12
                onClicked: form.model.closeBlock()
            }
        }
    }
}
