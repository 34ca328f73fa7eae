import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tessilor

// The calendar section: the schedule as a week or month grid with reminder
// pins, the conflict banner, and the session editor over the window.
Item {
    id: screen

    property QtObject services
    property QtObject shell
    readonly property alias calendar: calendar

    CalendarModel {
        id: calendar
        services: screen.services
        // A still picture's fixed now and scene.
        pinnedNow: screen.ViewEnvironment.snapshotNow ?? new Date(NaN)
        scene: screen.ViewEnvironment.snapshotScene ?? ""
    }
    Component.onCompleted: calendar.appear()

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.topMargin: 22
        anchors.bottomMargin: 22
        spacing: 18

        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            PageTitle {
                objectName: "title"
                text: calendar.title
                // 240 points, or the whole title where this font needs more
                // ("Mar 17 to Mar 23" ran under the navigation).
                Layout.preferredWidth: Math.max(240, implicitWidth)
            }
            Rectangle {
                implicitWidth: navigation.implicitWidth
                implicitHeight: 32
                radius: 10
                color: "white"
                border.width: 1
                border.color: NeuPalette.border
                Row {
                    id: navigation
                    NavButton {
                        objectName: "previous"
                        symbol: "chevron.left"
                        Accessible.name: "Previous"
                        onClicked: calendar.step(-1)
                    }
                    NavButton {
                        objectName: "today"
                        text: "Today"
                        onClicked: calendar.today()
                    }
                    NavButton {
                        objectName: "next"
                        symbol: "chevron.right"
                        Accessible.name: "Next"
                        onClicked: calendar.step(1)
                    }
                }
            }
            SegmentSwitch {
                objectName: "modeSwitch"
                options: ["Week", "Month"]
                selection: calendar.mode
                onEdited: (value) => calendar.mode = value
            }
            Item { Layout.fillWidth: true }
            NeuButton {
                objectName: "importSchedule"
                text: "Import schedule"
                kind: ButtonKind.Secondary
                onClicked: calendar.importSchedule()
            }
            NeuButton {
                objectName: "newSession"
                text: "+ Session"
                kind: ButtonKind.Primary
                onClicked: calendar.openNewSession()
            }
        }

        RowLayout {
            spacing: 18
            Layout.fillWidth: true

            Row {
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12; height: 12; radius: 4
                    color: NeuPalette.plum
                }
                LegendText { text: "Study session" }
            }
            Row {
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12; height: 12; radius: 4
                    color: "white"
                    clip: true
                    Rectangle { width: 4; height: 12; color: Hex.color("#397097") }
                }
                LegendText { text: "Reminder pin, coloured by category" }
            }
            Item { Layout.fillWidth: true; implicitHeight: 1 }
            T.AbstractButton {
                id: banner
                objectName: "conflictBanner"
                visible: calendar.conflictText !== ""
                focusPolicy: Qt.StrongFocus
                onClicked: calendar.openResolver()
                Keys.onReturnPressed: calendar.openResolver()
                leftPadding: 12
                rightPadding: 12
                topPadding: 6
                bottomPadding: 6
                // A template has no size of its own: without one the row
                // laid the banner over the legend.
                implicitWidth: leftPadding + rightPadding + implicitContentWidth
                implicitHeight: topPadding + bottomPadding + implicitContentHeight
                contentItem: Row {
                    Text {
                        text: calendar.conflictText
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        color: NeuPalette.dangerDeep
                    }
                    Text {
                        text: "resolve"
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        font.underline: true
                        color: NeuPalette.dangerDeep
                    }
                }
                background: Rectangle {
                    radius: height / 2
                    color: NeuPalette.dangerTint
                    FocusRing { control: banner; cornerRadius: banner.height / 2 }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Both grids are kept, the one not shown hidden, so a switch
            // makes no delegates. The hidden one is made between frames
            // after the page shows (at once if it is asked for before).
            Loader {
                anchors.fill: parent
                visible: calendar.mode === 0
                asynchronous: calendar.mode !== 0
                sourceComponent: WeekGrid { calendar: screen.calendar }
            }
            Loader {
                anchors.fill: parent
                visible: calendar.mode !== 0
                asynchronous: calendar.mode === 0
                sourceComponent: MonthGrid { calendar: screen.calendar }
            }
        }

        Text {
            objectName: "loadError"
            visible: text !== ""
            text: calendar.loadErrorText
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Text {
            objectName: "message"
            visible: text !== ""
            text: calendar.message
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.muted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    Loader {
        // A still picture draws the modal here, over the whole screen.
        anchors.fill: parent
        active: calendar.shownEditor !== null
        sourceComponent: ModalOverlay {
            cardWidth: 960
            onDismissRequested: calendar.closeModal()
            content: Component {
                SessionEditorView {
                    model: calendar.shownEditor
                    onCancel: calendar.closeModal()
                    onSave: calendar.saveEditor()
                    onRemove: calendar.deleteEditor()
                }
            }
        }
    }

    Loader {
        // A still picture draws the modal here, over the whole screen.
        anchors.fill: parent
        active: calendar.shownResolver !== null
        sourceComponent: ModalOverlay {
            cardWidth: 1100
            // Only the resolver's own buttons close it.
            onDismissRequested: {}
            content: Component {
                ConflictResolverView {
                    model: calendar.shownResolver
                }
            }
        }
    }
}
