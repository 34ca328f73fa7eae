import QtQuick
import QtQuick.Layouts
import Tessilor

// The tray's dropdown: the buffer card, today's sessions with the start
// button, and the action rows. Everything it shows and does goes through
// `model` (the application's DropdownModel); Esc closes it.
Rectangle {
    id: view

    property var model
    // The clock the override row's hold is timed by (tests give their own).
    property alias holdClock: overrideRow.clock

    implicitWidth: 352
    implicitHeight: panel.implicitHeight + 40
    color: Hex.color("#f3f4f7")
    border.width: 1
    border.color: NeuPalette.rule

    // A session's line, "name · 1 h 50 min", with the length after the last
    // " · " held together by no-break spaces.
    function unbrokenMinutes(title) {
        const text = String(title)
        const at = text.lastIndexOf(" · ")
        return at < 0 ? text : text.slice(0, at + 3) + text.slice(at + 3).replace(/ /g, "\u00a0")
    }

    component Card: Rectangle {
        default property alias content: column.data
        property alias spacing: column.spacing

        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 24
        radius: 10
        color: "white"

        ColumnLayout {
            id: column
            x: 14
            y: 12
            width: parent.width - 28
        }
    }

    component Label: Text {
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.Bold
        font.letterSpacing: 1.3
        font.capitalization: Font.AllUppercase
        color: Hex.color("#8a8f9c")
    }

    Shortcut {
        sequence: "Esc"
        onActivated: view.model.close()
    }
    Shortcut {
        sequence: "Ctrl+O"
        onActivated: view.model.openMainWindow()
    }
    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: view.model.quit()
    }

    ColumnLayout {
        id: panel
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 10

        Card {
            objectName: "bufferCard"
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                Label { text: "Buffer time" }
                Item { Layout.fillWidth: true }
                Rectangle {
                    width: 10
                    height: 10
                    radius: 5
                    color: Hex.color(view.model.rungColours[view.model.rung])
                }
                Text {
                    objectName: "rungMinutes"
                    text: view.model.rungMinutes + " min"
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Black
                    color: NeuPalette.ink
                }
            }

            // The middle run in bold, wrapping with the rest.
            WordFlow {
                objectName: "nextLine"
                Layout.fillWidth: true
                pixelSize: 13
                colour: Hex.color("#374151")
                runs: [{ text: view.model.nextLead, bold: false },
                       { text: view.model.nextBold, bold: true },
                       { text: view.model.nextTail, bold: false }]
            }

            RowLayout {
                objectName: "ladder"
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 3

                Repeater {
                    model: 7
                    Rectangle {
                        required property int index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        height: 5
                        radius: 3
                        color: Hex.color(view.model.rungColours[index],
                                         index <= view.model.rung ? 1 : 0.25)
                    }
                }
            }
        }

        Card {
            objectName: "todayCard"
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                Label { text: "Today" }
                Item { Layout.fillWidth: true }
                Text {
                    text: view.model.todayDate
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: NeuPalette.faint
                }
            }

            Text {
                visible: view.model.todayRows.length === 0
                text: "No sessions today"
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: NeuPalette.faint
            }

            Repeater {
                model: view.model.todayRows
                // A long name or detail wraps onto more lines (the detail
                // within half the row); the session's length stays whole.
                Item {
                    id: todayRow
                    required property var modelData
                    readonly property bool done: modelData.done
                    Layout.fillWidth: true
                    implicitHeight: Math.max(todayTitle.implicitHeight, todayDetail.implicitHeight)

                    Rectangle {
                        y: (todayTitle.font.pixelSize * 1.2 - height) / 2
                        width: 8
                        height: 8
                        radius: 4
                        color: todayRow.done ? Hex.color("#16a34a") : Hex.color("#5b3a6e")
                    }
                    Text {
                        id: todayTitle
                        objectName: "todayTitle"
                        x: 16
                        width: todayDetail.x - 8 - x
                        text: view.unbrokenMinutes(todayRow.modelData.title)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        font.weight: todayRow.done ? Font.Normal : Font.Bold
                        color: NeuPalette.ink
                    }
                    // The detail on one line, measured only.
                    Text {
                        id: detailWhole
                        visible: false
                        text: todayDetail.text
                        font: todayDetail.font
                    }
                    Text {
                        id: todayDetail
                        objectName: "todayDetail"
                        anchors.right: parent.right
                        width: Math.min(detailWhole.implicitWidth, todayRow.width * 0.45)
                        text: todayRow.modelData.detail
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignRight
                        font.pixelSize: 13
                        font.weight: todayRow.done ? Font.Normal : Font.Bold
                        color: todayRow.done ? Hex.color("#9ca3af") : Hex.color("#374151")
                    }
                }
            }

            // "Start <name> now": a long name wraps within the strip, and
            // past two lines ends in an ellipsis.
            NeuButton {
                id: startButton
                objectName: "startButton"
                visible: view.model.startVisible
                kind: ButtonKind.Plum
                text: view.model.startLabel
                Layout.fillWidth: true
                Layout.topMargin: 4
                leftPadding: 12
                rightPadding: 12
                implicitHeight: Math.max(38, startText.implicitHeight + 14)
                onClicked: view.model.startNext()
                contentItem: Text {
                    id: startText
                    objectName: "startText"
                    text: startButton.text
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    color: "white"
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            spacing: 2

            DropdownButtonRow {
                objectName: "pauseRow"
                Layout.fillWidth: true
                title: "Pause…"
                hint: "asks for a reason"
                enabled: view.model.pauseEnabled
                onActivated: view.model.pause()
            }
            HoldRow {
                id: overrideRow
                objectName: "overrideRow"
                Layout.fillWidth: true
                title: "Override"
                hint: "hold 3 s"
                colour: Hex.color("#7f1d1d")
                enabled: view.model.overrideEnabled
                onCompleted: view.model.override()
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                height: 1
                color: Hex.color("#e3e6ec")
            }
            DropdownButtonRow {
                Layout.fillWidth: true
                title: "Open Tessilor"
                hint: "Ctrl+O"
                onActivated: view.model.openMainWindow()
            }
            DropdownButtonRow {
                Layout.fillWidth: true
                title: "Quit"
                hint: "logged as not running"
                onActivated: view.model.quit()
            }
        }
    }
}
