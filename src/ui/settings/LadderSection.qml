import QtQuick
import QtQuick.Layouts
import Tessilor

// The buffer ladder: minutes per rung and penalty mode.
SettingsCard {
    id: section
    title: "Buffer time \u00B7 minutes per rung"

    property SettingsModel model

    RowLayout {
        width: parent.width
        spacing: 8
        Repeater {
            model: 7
            ColumnLayout {
                required property int index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 6
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 10
                    radius: 5
                    color: Hex.color(section.model.rungColours[index])
                }
                TierMinutesField {
                    objectName: "rungField" + index
                    Layout.fillWidth: true
                    value: section.model.rungMinutes[index]
                    onEditEnded: (typed) => section.model.editRungMinutes(index, typed)
                }
            }
        }
    }
    Text {
        objectName: "ladderMessage"
        width: parent.width
        visible: text.length > 0
        text: section.model.ladderMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: NeuPalette.danger
    }
    Text {
        width: parent.width
        text: "First question right moves up a rung, wrong moves down. Penalty mode below adds more drops."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: NeuPalette.muted
    }
    SettingRow {
        width: parent.width
        title: "Penalty mode"
        detail: section.model.penaltyDetail
        NeuToggle {
            objectName: "penaltyToggle"
            isOn: section.model.penaltyMode
            onEdited: (on) => section.model.setPenaltyMode(on)
        }
    }
}
