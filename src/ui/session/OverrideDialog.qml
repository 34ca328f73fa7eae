import QtQuick
import QtQuick.Controls
import Tessilor

// End the session early: what will be logged as overridden, and a reason.
Item {
    id: dialog
    required property SessionPresenter presenter
    required property string sessionName
    required property var rows
    property alias reason: reasonField.text
    readonly property bool reasonGiven: reason.trim().length > 0
    readonly property int total: {
        let sum = 0
        for (const row of rows)
            sum += row.minutes
        return sum
    }

    // How many pixels the dialog gives up to fit the screen: its rows scroll.
    property real squeeze: 0

    implicitWidth: chrome.implicitWidth + 80
    implicitHeight: chrome.implicitHeight + 80

    DialogChrome {
        id: chrome
        x: 40
        y: 40
        title: "End session early"
        onCloseRequested: dialog.presenter.closeDialog()

        Rectangle {
            width: parent.width
            height: notice.implicitHeight + 24
            radius: 10
            color: SessionPalette.alertFill
            border.color: SessionPalette.alertBorder
            border.width: 1
            Row {
                id: notice
                x: 14
                y: 12
                width: parent.width - 28
                spacing: 12
                Rectangle {
                    width: 36
                    height: 36
                    radius: 18
                    color: SessionPalette.red
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        anchors.centerIn: parent
                        text: "3"
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 16
                        font.weight: Font.Black
                    }
                }
                // Three runs, the name in bold, wrapping together.
                WordFlow {
                    objectName: "endNotice"
                    width: parent.width - 48
                    anchors.verticalCenter: parent.verticalCenter
                    pixelSize: 13
                    colour: SessionPalette.alertText
                    runs: [{ text: "Hold complete. This ends ", bold: false },
                           { text: dialog.sessionName, bold: true },
                           { text: " now.", bold: false }]
                }
            }
        }
        Column {
            width: parent.width
            spacing: 6
            Text {
                text: "What gets logged as overridden"
                textFormat: Text.PlainText
                color: SessionPalette.label
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Flickable {
                id: rowsView
                objectName: "overrideRows"
                visible: dialog.rows.length > 0
                width: parent.width
                // Two rows stay in sight however small the screen.
                height: Math.max(Math.min(contentHeight, 70), contentHeight - dialog.squeeze)
                contentHeight: rowsColumn.implicitHeight
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {
                    policy: rowsView.contentHeight > rowsView.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }
                Column {
                    id: rowsColumn
                    // Clear of the scroll bar when there is one.
                    width: rowsView.width - (rowsView.interactive ? 12 : 0)
                    spacing: 6
                    Repeater {
                        model: dialog.rows
                        delegate: Item {
                            required property var modelData
                            width: parent.width
                            height: rowTitle.implicitHeight + 12
                            ElidedText {
                                id: rowTitle
                                objectName: "overrideRowTitle"
                                y: 6
                                // What the minutes leave.
                                width: parent.width - rowMinutes.implicitWidth - 12
                                text: parent.modelData.title
                                color: SessionPalette.label
                                font.pixelSize: 14
                            }
                            Text {
                                id: rowMinutes
                                y: 6
                                x: parent.width - width
                                horizontalAlignment: Text.AlignRight
                                text: parent.modelData.minutes + " min"
                                textFormat: Text.PlainText
                                color: SessionPalette.faint
                                font.pixelSize: 14
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                width: parent.width
                                height: 1
                                color: SessionPalette.tableRule
                            }
                        }
                    }
                }
            }
            Item {
                width: parent.width
                height: totalText.implicitHeight + 8
                Text {
                    y: 8
                    text: "Total missed"
                    textFormat: Text.PlainText
                    color: SessionPalette.strong
                    font.pixelSize: 13
                    font.weight: Font.Bold
                }
                Text {
                    id: totalText
                    objectName: "totalMissed"
                    y: 8
                    anchors.right: parent.right
                    text: dialog.total + " min"
                    textFormat: Text.PlainText
                    color: SessionPalette.strong
                    font.pixelSize: 13
                    font.weight: Font.Bold
                }
            }
        }
        ReasonField {
            id: reasonField
            width: parent.width
            placeholder: "Why are you ending early?"
        }
        DialogButtons {
            width: parent.width
            confirmLabel: "End session"
            confirmColour: SessionPalette.red
            enabled: dialog.reasonGiven
            onConfirmed: dialog.presenter.confirmEndEarly(dialog.reason)
            onKeepGoing: dialog.presenter.closeDialog()
        }
    }
}
