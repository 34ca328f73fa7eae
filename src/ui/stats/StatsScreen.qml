import QtQuick
import QtQuick.Layouts
import Tessilor

// The statistics section: a week's report against a comparison week, the
// copy and the exports in the header, the reset at the foot.
Item {
    id: screen

    property QtObject services
    property QtObject shell
    readonly property alias model: stats
    // Nothing typed here: the screen may go while the window is put away,
    // and is made again on the same weeks.
    readonly property bool holdsInput: false
    readonly property var viewState: [stats.weekOffset, stats.compareOffset]
    property var restoredState

    StatsModel {
        id: stats
        services: screen.services
        snapshotNow: screen.ViewEnvironment.snapshotNow
    }

    Component.onCompleted: {
        if (restoredState !== undefined) {
            stats.weekOffset = restoredState[0]
            stats.compareOffset = restoredState[1]
        }
        stats.load()
    }

    // Read once per load: every panel and list below binds to these copies.
    readonly property var panels: stats.panels
    readonly property var weekOptions: stats.weekOptions

    // The width rule of the tile grid.
    property real measuredWidth: 0
    readonly property real contentWidth: {
        if (measuredWidth > 0)
            return measuredWidth
        const snapshot = ViewEnvironment.snapshotWidth
        return snapshot !== undefined ? snapshot - 232 - 56 : 1152
    }
    readonly property bool compact: contentWidth < 1100

    MaybeScroll {
        id: scroll
        anchors.fill: parent
        anchors.topMargin: 22
        anchors.bottomMargin: 22

        Item {
            width: scroll.width
            implicitHeight: Math.max(page.implicitHeight, scroll.height)
            height: implicitHeight

            ColumnLayout {
                id: page
                anchors.fill: parent
                anchors.leftMargin: 28
                anchors.rightMargin: 28
                spacing: 18

                // The week choice on the left, the exports on the right; on a
                // narrow window the exports move to a line of their own.
                Item {
                    id: header
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    readonly property bool oneLine: weeks.implicitWidth + 14 + exports.implicitWidth <= width
                    implicitHeight: oneLine ? Math.max(weeks.implicitHeight, exports.implicitHeight)
                                            : weeks.implicitHeight + 10 + exports.implicitHeight

                    Row {
                        id: weeks
                        spacing: 14

                        PickerField {
                            id: weekField
                            objectName: "weekField"
                            anchors.verticalCenter: parent.verticalCenter
                            text: stats.weekLabel
                            symbol: "chevron.down"
                            implicitHeight: 40
                            font.pixelSize: 26
                            font.weight: Font.Black
                            Accessible.name: "Shown week"
                            card: Component {
                                TessilorListPicker {
                                    objectName: "weekList"
                                    options: [...Array(screen.weekOptions.length).keys()]
                                    selected: stats.weekOffset
                                    label: (offset) => screen.weekOptions[offset]
                                    onPick: (offset) => {
                                        weekField.open = false
                                        stats.weekOffset = offset
                                    }
                                }
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "compared with"
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            color: NeuPalette.muted
                            maximumLineCount: 1
                        }
                        ValueWell {
                            id: compareWell
                            objectName: "compareWell"
                            anchors.verticalCenter: parent.verticalCenter
                            options: [...Array(screen.weekOptions.length).keys()]
                            selected: stats.compareOffset
                            label: (offset) => screen.weekOptions[offset] ?? ""
                            Accessible.name: "Comparison week"
                            onPick: (offset) => stats.compareOffset = offset
                        }
                    }
                    Row {
                        id: exports
                        anchors.right: parent.right
                        y: header.oneLine ? (header.height - height) / 2 : weeks.implicitHeight + 10
                        spacing: 10

                        NeuButton {
                            objectName: "copyMarkdown"
                            text: "Copy report as Markdown"
                            kind: ButtonKind.Secondary
                            onClicked: stats.copyMarkdown()
                        }
                        NeuButton {
                            objectName: "exportMarkdown"
                            text: "Export Markdown"
                            kind: ButtonKind.Secondary
                            onClicked: stats.exportMarkdown()
                        }
                        NeuButton {
                            objectName: "exportJson"
                            text: "Export JSON"
                            kind: ButtonKind.Secondary
                            onClicked: stats.exportReport()
                        }
                    }
                }

                // The outcome of the last copy, export, backup or reset, under
                // the buttons, so it shows where they were pressed whatever
                // the page's length.
                Text {
                    objectName: "message"
                    visible: stats.message !== ""
                    Layout.fillWidth: true
                    Layout.topMargin: -8
                    text: stats.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignRight
                    font.pixelSize: 12
                    color: NeuPalette.muted
                }

                StatsTileGrid {
                    objectName: "tileGrid"
                    visible: stats.hasReport
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    tiles: screen.panels.tiles ?? []
                    compact: screen.compact
                    columns: screen.contentWidth >= 890 ? 6 : 3
                    onWidthChanged: if (width > 0) screen.measuredWidth = width
                }

                RowLayout {
                    visible: stats.hasReport
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 16

                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.minimumWidth: 0
                        spacing: 16

                        StatsMinutesCard {
                            objectName: "studyMinutesCard"
                            Layout.fillWidth: true
                            title: "Study minutes · done / planned"
                            rows: screen.panels.byActivity ?? []
                            barColor: NeuPalette.plum
                            showPlanned: true
                            emptyText: "No blocks recorded this week."
                        }
                        StatsMinutesCard {
                            objectName: "missedCard"
                            Layout.fillWidth: true
                            title: "Minutes missed by activity"
                            rows: screen.panels.missedByActivity ?? []
                            barColor: NeuPalette.danger
                            showPlanned: false
                            footer: screen.panels.missedFooter ?? ""
                        }
                        StatsSessionsCard {
                            Layout.fillWidth: true
                            panels: screen.panels
                        }
                        StatsNotRunningCard {
                            Layout.fillWidth: true
                            panels: screen.panels
                        }
                    }
                    StatsMostMissedCard {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.minimumWidth: 0
                        panels: screen.panels
                        loading: stats.mostMissedLoading
                    }
                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.minimumWidth: 0
                        spacing: 16

                        StatsOverridesCard {
                            Layout.fillWidth: true
                            rows: screen.panels.log ?? []
                        }
                        StatsSabbathCard {
                            Layout.fillWidth: true
                            panels: screen.panels
                        }
                    }
                }

                Item { Layout.fillHeight: true }

                RowLayout {
                    Layout.fillWidth: true

                    Text {
                        objectName: "resetAt"
                        visible: stats.resetAtText !== ""
                        text: stats.resetAtText
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: NeuPalette.faint
                    }
                    Item { Layout.fillWidth: true }
                    HoldToConfirmButton {
                        objectName: "resetHold"
                        title: "Reset stats"
                        seconds: 5
                        onConfirmed: stats.confirmReset = true
                    }
                }
            }
        }
    }

    ModalOverlay {
        // A still rendering draws the dialog's chrome over the screen's whole area.
        anchors.fill: parent
        visible: stats.confirmReset
        cardWidth: 520
        content: Component { StatsResetDialog { model: stats } }
        onDismissRequested: stats.confirmReset = false
    }
}
