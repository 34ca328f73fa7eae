import QtQuick
import QtQuick.Layouts
import Tessilor

// The settings section: every setting, each change stored as it is made.
Item {
    id: screen
    objectName: "settingsScreen"

    property QtObject services
    property QtObject shell
    // The last error shows on this screen's own line, not in the shell's
    // notice, while that line is in view; scrolled out of it (a short window),
    // the shell's notice shows the error instead.
    readonly property bool showsLastError: {
        const view = scroll.flickable
        const top = lines.y + errorLine.y
        return top >= view.contentY && top + errorLine.height <= view.contentY + view.height
    }
    readonly property SettingsModel model: settingsModel

    SettingsModel {
        id: settingsModel
        services: screen.services
    }
    Component.onCompleted: settingsModel.load()

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 22
        anchors.bottomMargin: 22
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        spacing: 18

        RowLayout {
            objectName: "settingsHeader"
            Layout.fillWidth: true
            PageTitle { text: "Settings" }
            Item { Layout.fillWidth: true }
            Text {
                text: "Changes save as you go"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Hex.color("#9CA3AF")
            }
        }

        // The cards scroll up to the header's foot and no further; at the
        // sides and below they keep the room their shadows take.
        Item {
            id: scrollPlace
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                x: -28
                y: -18
                width: scrollPlace.width + 56
                height: scrollPlace.height + 40
                clip: true

                MaybeScroll {
                    id: scroll
                    objectName: "settingsScroll"
                    x: 28
                    y: 18
                    width: scrollPlace.width
                    height: scrollPlace.height
                    // The session's timer card over the page: the cards
                    // scroll clear of it, past the end or before the start.
                    readonly property rect card: {
                        const c = screen.shell && screen.shell.sessionCard ? screen.shell.sessionCard
                                                                             : Qt.rect(0, 0, 0, 0)
                        if (c.width <= 0 || c.height <= 0 || width <= 0)
                            return Qt.rect(0, 0, 0, 0)
                        const at = scroll.mapFromItem(null, c.x, c.y, c.width, c.height)
                        const over = at.x < width && at.x + at.width > 0 && at.y < height
                                     && at.y + at.height > 0
                        return over ? at : Qt.rect(0, 0, 0, 0)
                    }
                    readonly property bool cardBelow: card.height > 0 && card.y + card.height / 2 > height / 2
                    endRoom: cardBelow ? height - card.y + 16 : 0
                    startRoom: card.height > 0 && !cardBelow ? card.y + card.height + 16 : 0

                    Item {
                        width: parent.width
                        implicitHeight: columns.implicitHeight + lines.implicitHeight + 24

                        Row {
                            id: columns
                            x: 10
                            y: 10
                            width: parent.width - 34
                            spacing: 20
                            readonly property real columnWidth: (width - spacing) / 2

                            Column {
                                width: columns.columnWidth
                                spacing: 16
                                LadderSection { width: parent.width; model: settingsModel }
                                InterruptSection { width: parent.width; model: settingsModel }
                                AppsSection { width: parent.width; model: settingsModel }
                            }
                            Column {
                                width: columns.columnWidth
                                spacing: 16
                                DecksSection { width: parent.width; model: settingsModel }
                                SabbathSection { width: parent.width; model: settingsModel }
                                DataSection { width: parent.width; model: settingsModel }
                                SystemSection { width: parent.width; model: settingsModel }
                                DebugSection {
                                    width: parent.width
                                    model: settingsModel
                                    visible: settingsModel.debugVisible
                                }
                            }
                        }

                        Column {
                            id: lines
                            anchors.top: columns.bottom
                            anchors.topMargin: 8
                            x: 10
                            width: columns.width
                            spacing: 4
                            Text {
                                objectName: "settingsMessage"
                                width: parent.width
                                visible: text.length > 0
                                text: settingsModel.message
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: NeuPalette.muted
                            }
                            Text {
                                id: errorLine
                                objectName: "settingsError"
                                width: parent.width
                                visible: text.length > 0
                                text: settingsModel.lastError
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: NeuPalette.danger
                            }
                        }
                    }
                }
            }
        }
    }
}
