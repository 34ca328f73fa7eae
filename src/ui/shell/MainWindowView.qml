import QtQuick
import QtQuick.Layouts
import Tessilor

// The main window's content: the sidebar with the five sections and the
// buffer well, the current section's page, and the modals above both. A file
// dropped anywhere goes to the import path. Everything it shows and does comes
// from `shell` (the main window's model).
Item {
    id: view

    property QtObject shell
    readonly property int home: shell ? shell.home : -1

    implicitWidth: 1240
    implicitHeight: 760

    // Only files are taken; text or an image dragged from another program is refused.
    // Beneath the content, so a screen's own drop target (an import box) comes first.
    DropArea {
        objectName: "fileDrop"
        anchors.fill: parent
        onEntered: (drag) => { drag.accepted = drag.hasUrls }
        onDropped: (drop) => {
            if (view.shell && view.shell.dropUrls(drop.urls))
                drop.acceptProposedAction()
            else
                drop.accepted = false
        }
    }

    ModalStage {
        id: stage
        anchors.fill: parent

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Rectangle {
                id: sidebar
                objectName: "sidebar"
                Layout.preferredWidth: 232
                Layout.fillHeight: true
                color: NeuPalette.base

                ColumnLayout {
                    anchors.fill: parent
                    anchors.topMargin: 18
                    anchors.bottomMargin: 18
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 6

                    Row {
                        Layout.topMargin: 6
                        Layout.leftMargin: 8
                        Layout.bottomMargin: 16
                        Layout.rightMargin: 8
                        spacing: 10

                        AppIconBadge { size: 30 }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Tessilor"
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            font.weight: Font.Black
                            color: NeuPalette.ink
                        }
                    }

                    Column {
                        Layout.fillWidth: true
                        spacing: 6
                        visible: children.length > 1
                        Repeater {
                            model: view.shell ? view.shell.sidebar : []

                            SidebarRow {
                                required property var modelData
                                objectName: "row_" + modelData.title
                                width: parent.width
                                text: modelData.title
                                iconName: modelData.icon
                                selected: view.home === modelData.section
                                onClicked: view.shell.select(modelData.section)
                            }
                        }
                    }

                    Item { Layout.fillHeight: true }

                    BufferWell {
                        objectName: "bufferWell"
                        Layout.fillWidth: true
                        tierColor: view.shell ? view.shell.tierColor : "black"
                        minutes: view.shell ? view.shell.tierMinutes : 0
                        nextLockText: view.shell ? view.shell.nextLockText : ""
                    }
                }

                Rectangle {
                    anchors.right: parent.right
                    width: 1
                    height: parent.height
                    color: NeuPalette.rule
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: NeuPalette.base
                clip: true

                SectionPage {
                    objectName: "sectionPage"
                    anchors.fill: parent
                    visible: screenLoader.status !== Loader.Ready
                    title: view.shell ? view.shell.pageTitle : ""
                }

                // The section's screen, made when its section is chosen and
                // released when another is. A window put away keeps it, with
                // whatever the user was typing, unless the screen says it
                // holds no input (`holdsInput` false) and no modal is open:
                // then it goes, and is made again when the window shows, given
                // back what it showed (its `viewState`, as `restoredState`).
                // Each screen takes the service container and this model.
                Loader {
                    id: screenLoader
                    objectName: "screenLoader"
                    anchors.fill: parent
                    // A notice takes the foot of the page: nothing lies under it.
                    anchors.bottomMargin: notices.height > 0 ? notices.height + notices.anchors.margins : 0
                    readonly property url wanted: view.shell ? view.shell.screenUrl : ""
                    readonly property bool putAway: view.shell ? view.shell.putAway === true : false
                    property url releasedUrl: ""
                    property var releasedState
                    // A screen may ask for another section from its own
                    // handler: it is replaced once that handler has returned.
                    onWantedChanged: Qt.callLater(load)
                    Component.onCompleted: load()
                    onPutAwayChanged: {
                        if (!putAway) {
                            load()
                        } else if (item !== null && item.holdsInput === false && stage.presented === null) {
                            releasedUrl = source
                            releasedState = item.viewState
                            source = ""
                        }
                    }
                    function load() {
                        if (wanted.toString() === "") {
                            source = ""
                        } else if (source.toString() !== wanted.toString() || item === null) {
                            const properties = { services: view.shell.services, shell: view.shell }
                            if (releasedState !== undefined && releasedUrl.toString() === wanted.toString())
                                properties.restoredState = releasedState
                            releasedState = undefined
                            setSource(wanted, properties)
                        }
                    }
                }

                Column {
                    id: notices
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 20
                    spacing: 8

                    // A screen that shows the last error on its own line
                    // (it declares `showsLastError`) is not echoed here.
                    ShellNotice {
                        objectName: "errorNotice"
                        width: parent.width
                        readonly property bool shownByScreen: screenLoader.item !== null
                                                              && screenLoader.item.showsLastError === true
                        text: view.shell && !shownByScreen ? view.shell.lastError : ""
                        onDismissed: view.shell.dismissError()
                    }
                    ShellNotice {
                        objectName: "messageNotice"
                        width: parent.width
                        isError: false
                        text: view.shell ? view.shell.lastMessage : ""
                        onDismissed: view.shell.dismissMessage()
                    }
                }
            }
        }
    }

}
