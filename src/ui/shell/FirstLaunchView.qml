import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tessilor

// The first-launch and permissions window: four steps (the lock, reading
// browser tabs, notifications, launch at login), each showing whether it is in place with the button that
// asks for it, and the footer that hands back to the window's owner. The
// states are read again every second while the window is shown.
Rectangle {
    id: view

    property QtObject permissions
    readonly property bool trusted: permissions ? permissions.trusted : false
    readonly property bool firstRun: permissions ? permissions.firstRun : true
    readonly property bool tabsOffered: permissions ? permissions.tabsOffered : false

    // At least 800 by 640; as tall as the card needs.
    readonly property real margin: 20
    implicitWidth: 800
    implicitHeight: Math.max(640, card.implicitHeight + 2 * margin)
    color: NeuPalette.base

    Timer {
        interval: 1000
        repeat: true
        triggeredOnStart: true
        running: view.permissions !== null && view.Window.window !== null && view.Window.window.visible
        onTriggered: view.permissions.refresh()
    }

    // The card centred, with room around it; a window shorter than that
    // (a small screen) scrolls it.
    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.implicitHeight + 2 * view.margin)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        NeuCard {
            id: card
            objectName: "welcomeCard"
            x: (scroller.width - width) / 2
            y: (scroller.contentHeight - height) / 2
            width: 720
            topPadding: 30
            leftPadding: 34
            bottomPadding: 28
            rightPadding: 34

            contentItem: ColumnLayout {
                spacing: 18

                RowLayout {
                    spacing: 14

                    AppIconBadge {
                        size: 48
                        Layout.preferredWidth: 48
                        Layout.preferredHeight: 48
                    }
                    Column {
                        spacing: 2
                        Text {
                            text: "Welcome to Tessilor"
                            textFormat: Text.PlainText
                            font.pixelSize: 26
                            font.weight: Font.Black
                            color: NeuPalette.ink
                        }
                        Text {
                            text: view.tabsOffered ? "Four things before the first question." : "Three things before the first question."
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            color: NeuPalette.muted
                        }
                    }
                }

                PermissionCard {
                    objectName: "lockCard"
                    Layout.fillWidth: true
                    step: 1
                    done: view.trusted
                    doneText: "Ready"
                    title: "Screen lock"
                    body: "Lets Tessilor hold the lock on top of every window. This needs an X11 (Xorg) session. Nothing is sent anywhere."
                    outlined: view.permissions !== null && view.permissions.highlightAccessibility && !view.trusted

                    TextEdit {
                        objectName: "lockReason"
                        Layout.fillWidth: true
                        visible: !view.trusted && text.length > 0
                        text: view.permissions ? view.permissions.trustMissingReason : ""
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 11
                        color: NeuPalette.faint
                    }

                    actions: [
                        Text {
                            objectName: "notAvailable"
                            Layout.alignment: Qt.AlignRight
                            text: "Not available"
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.Bold
                            color: NeuPalette.danger
                        },
                        T.AbstractButton {
                            id: checkAgain
                            objectName: "checkAgain"
                            Layout.alignment: Qt.AlignRight
                            focusPolicy: Qt.StrongFocus
                            implicitWidth: contentItem.implicitWidth
                            implicitHeight: contentItem.implicitHeight
                            text: "Check again"
                            contentItem: Text {
                                text: checkAgain.text
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                font.weight: Font.Bold
                                color: NeuPalette.plum
                                opacity: checkAgain.down ? 0.7 : 1
                            }
                            background: FocusRing { control: checkAgain; cornerRadius: 4 }
                            onClicked: view.permissions.checkAgain()
                        }
                    ]
                }

                PermissionCard {
                    objectName: "tabsCard"
                    Layout.fillWidth: true
                    visible: view.tabsOffered
                    step: 2
                    done: view.permissions ? view.permissions.tabsOn : false
                    doneText: "On"
                    title: "Browser tabs"
                    body: "Lets Tessilor read which site the front browser tab shows during a study block, so allowed sites stay uncovered. This turns on your desktop's accessibility; restart Chrome or Chromium if they are open."

                    Text {
                        objectName: "tabsError"
                        Layout.fillWidth: true
                        readonly property string reason: !view.permissions ? ""
                            : view.permissions.tabsError.length > 0 ? view.permissions.tabsError
                            : !view.permissions.tabsAvailable ? "This desktop runs no accessibility bus, so no browser tab can be read."
                            : ""
                        visible: view.permissions !== null && !view.permissions.tabsOn && text.length > 0
                        text: reason
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: NeuPalette.danger
                    }

                    actions: [
                        NeuButton {
                            objectName: "turnOnTabs"
                            kind: ButtonKind.Plum
                            visible: text.length > 0
                            text: view.permissions ? view.permissions.tabsAction : ""
                            onClicked: view.permissions.turnOnTabReading()
                        }
                    ]
                }

                PermissionCard {
                    objectName: "notificationsCard"
                    Layout.fillWidth: true
                    step: view.tabsOffered ? 3 : 2
                    done: view.permissions ? view.permissions.notifications : false
                    title: "Notifications"
                    body: "For the 5-minute session nag and the "
                          + (view.permissions ? view.permissions.reminderWindowHours : 36)
                          + "-hour reminder alerts, shown by your desktop's notification service."

                    Text {
                        objectName: "notificationsError"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: view.permissions ? view.permissions.notificationsError : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: NeuPalette.danger
                    }

                    actions: [
                        NeuButton {
                            objectName: "allow"
                            kind: ButtonKind.Plum
                            text: "Allow"
                            onClicked: view.permissions.allowNotifications()
                        }
                    ]
                }

                PermissionCard {
                    objectName: "loginCard"
                    Layout.fillWidth: true
                    step: view.tabsOffered ? 4 : 3
                    done: view.permissions ? view.permissions.login : false
                    doneText: "On"
                    title: "Launch at login"
                    body: "Tessilor only counts while it is running. Time it is not running shows in your weekly report. Turning this on adds Tessilor to your desktop's autostart programs."

                    Text {
                        objectName: "loginError"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: view.permissions ? view.permissions.loginError : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: NeuPalette.danger
                    }

                    actions: [
                        NeuButton {
                            objectName: "turnOn"
                            kind: ButtonKind.Plum
                            text: "Turn on"
                            onClicked: view.permissions.turnOnLogin()
                        }
                    ]
                }

                // A failed save of the footer's choice: the window stays, and says why.
                Text {
                    objectName: "enterError"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: view.permissions ? view.permissions.enterError : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: NeuPalette.danger
                }

                RowLayout {
                    Layout.topMargin: 4
                    spacing: 16

                    Text {
                        objectName: "footerText"
                        Layout.fillWidth: true
                        text: view.firstRun
                              ? "You can change all of this later in Settings. DeckBuilder: select from curated sets of questions and answers or build your own."
                              : "You can change all of this later in Settings."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 15 + 3
                        font.pixelSize: 12
                        color: NeuPalette.muted
                    }
                    NeuButton {
                        objectName: "enter"
                        implicitHeight: 44
                        kind: ButtonKind.Primary
                        text: view.firstRun ? "Enter DeckBuilder ›" : "Done"
                        onClicked: view.permissions.enter()
                    }
                }
            }
        }
    }
}
