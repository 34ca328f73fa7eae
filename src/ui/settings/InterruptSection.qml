import QtQuick
import Tessilor

// When a due lock waits: typing, video, calls and the off-time blocks.
SettingsCard {
    id: section
    title: "When not to interrupt"

    property SettingsModel model

    SettingRow {
        width: parent.width
        title: "Wait while typing"
        detail: "Never mid-sentence"
        ValueWell {
            objectName: "typingWell"
            options: section.model.typingChoices
            selected: section.model.typingSeconds
            label: (n) => n + " s idle"
            onPick: (n) => section.model.setTypingSeconds(n)
        }
    }

    Item {
        width: parent.width
        implicitHeight: videoBlock.implicitHeight + 12
        Column {
            id: videoBlock
            y: 6
            width: parent.width
            spacing: 8
            Column {
                spacing: 2
                width: parent.width
                Text {
                    text: "Wait while video plays or full screen"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: NeuPalette.ink
                }
                Text {
                    width: parent.width
                    text: "Never, only when the video is full screen, or whenever one is playing"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: NeuPalette.muted
                }
            }
            SegmentSwitch {
                objectName: "videoSwitch"
                options: ["Never", "Full screen only", "Any playing video"]
                selection: section.model.videoChoice
                onEdited: (position) => section.model.setVideoChoice(position)
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: NeuPalette.ruleLight
        }
    }

    SettingRow {
        width: parent.width
        title: "Wait during video calls"
        detail: "Camera in use, or a call app frontmost"
        NeuToggle {
            objectName: "callsToggle"
            isOn: section.model.waitDuringCalls
            onEdited: (on) => section.model.setWaitDuringCalls(on)
        }
    }

    SettingRow {
        width: parent.width
        title: "Off-time blocks"
        detail: "Discouraged. Each one shows in the weekly report."
        WellButton {
            objectName: "manageOffTime"
            text: "Manage \u00B7 " + section.model.activeOffTimeCount + " active"
            onClicked: section.model.manageOffTime = !section.model.manageOffTime
        }
    }

    Loader {
        width: parent.width
        active: section.model.manageOffTime
        visible: active
        sourceComponent: Component {
            OffTimeEditor {
                blocks: section.model.offTimeBlocks
                onChanged: (list) => section.model.setOffTimeBlocks(list)
            }
        }
    }
}
