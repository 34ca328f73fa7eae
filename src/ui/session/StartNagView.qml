import QtQuick
import Tessilor

// The card a scheduled session's start nag shows on the lock: the session and
// its blocks, the countdown to the moment it starts by itself, START and five
// more minutes. Everything comes from the model (StartNagModel); with no
// session current the card is empty and takes no room.
Item {
    id: root

    // A StartNagModel, or anything with its `card`, start() and moreTime().
    required property var model
    readonly property var c: model ? model.card : ({})
    readonly property bool shown: c.shown === true

    visible: shown
    implicitWidth: 760
    implicitHeight: shown ? card.height : 0

    component CardText: Text {
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 12
    }

    // A label of the header and the countdown column: bold, spaced, upper case.
    component Caption: CardText {
        font.bold: true
        font.letterSpacing: 1.5
        font.capitalization: Font.AllUppercase
        opacity: 0.7
    }

    // A one-point rule across the row it sits in.
    component Rule: Rectangle {
        height: 1
        color: Qt.rgba(1, 1, 1, 0.12)
    }

    Rectangle {
        id: card
        visible: root.shown
        width: root.width
        height: stack.implicitHeight + 40 + 36
        radius: 24
        color: Qt.rgba(1, 1, 1, 0.12)

        Column {
            id: stack
            x: 48
            y: 40
            width: parent.width - 96
            spacing: 26

            // Header: when the session was due and how long it may wait.
            // Side by side when both fit; otherwise the start time keeps its
            // line where it can (the deadline keeping at least two fifths of
            // the row) and the deadline wraps beside it. A time never parts
            // from its AM or PM.
            Item {
                id: header
                width: stack.width
                implicitHeight: Math.max(scheduled.implicitHeight, startBy.implicitHeight)

                readonly property real room: width - 12
                readonly property real scheduledWidth:
                    Math.min(scheduledWhole.implicitWidth,
                             room - Math.min(startByWhole.implicitWidth, room * 0.4))

                function unbroken(text) { return String(text || "").replace(/ (AM|PM)\b/g, "\u00a0$1") }

                // The two texts on one line each, measured only.
                Caption { id: scheduledWhole; visible: false; text: scheduled.text }
                Caption { id: startByWhole; visible: false; text: startBy.text }

                Caption {
                    id: scheduled
                    objectName: "scheduled"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: header.scheduledWidth
                    wrapMode: Text.Wrap
                    text: header.unbroken(root.c.scheduled)
                }
                Caption {
                    id: startBy
                    objectName: "startBy"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(startByWhole.implicitWidth, header.room - header.scheduledWidth)
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                    text: header.unbroken(root.c.startBy)
                }
            }

            Row {
                width: stack.width
                spacing: 40

                Column {
                    id: blocksColumn
                    width: stack.width - 40 - 300
                    spacing: 6

                    CardText {
                        objectName: "name"
                        width: parent.width
                        text: root.c.name || ""
                        font.pixelSize: 34
                        font.weight: Font.ExtraBold
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        // A long name shrinks a little before it is cut.
                        height: Math.min(implicitHeight, 2 * 34 * 1.25)
                        fontSizeMode: Text.Fit
                        minimumPixelSize: Math.round(34 * 0.85)
                    }
                    CardText {
                        objectName: "summary"
                        width: parent.width
                        text: root.c.summary || ""
                        font.pixelSize: 14
                        opacity: 0.75
                        wrapMode: Text.Wrap
                        bottomPadding: 10
                    }
                    Repeater {
                        objectName: "blockRows"
                        model: root.c.rows || []
                        delegate: Item {
                            id: blockRow
                            required property var modelData
                            width: blocksColumn.width
                            height: Math.max(position.implicitHeight, title.implicitHeight,
                                             minutes.implicitHeight) + 20

                            CardText {
                                id: position
                                anchors.verticalCenter: parent.verticalCenter
                                width: 28
                                text: blockRow.modelData.position
                                font.bold: true
                                opacity: 0.55
                            }
                            CardText {
                                id: title
                                objectName: "blockTitle"
                                anchors.verticalCenter: parent.verticalCenter
                                x: 28 + 14
                                width: parent.width - x - 14 - 60
                                text: blockRow.modelData.title
                                font.pixelSize: 15
                                font.weight: blockRow.modelData.isWork ? Font.Bold : Font.Medium
                                opacity: blockRow.modelData.isWork ? 1 : 0.7
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            CardText {
                                id: minutes
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.right: parent.right
                                width: 60
                                horizontalAlignment: Text.AlignRight
                                text: blockRow.modelData.minutes
                                font.pixelSize: 13
                                opacity: 0.75
                            }
                            Rule {
                                anchors.bottom: parent.bottom
                                width: parent.width
                            }
                        }
                    }
                }

                Column {
                    width: 300
                    topPadding: 6
                    spacing: 16

                    Caption {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Starts in"
                    }
                    // The countdown on its soft shadow. A plain copy makes the
                    // shadow: shader effects do not run under every renderer.
                    Item {
                        width: parent.width
                        height: countdown.height

                        component Countdown: CardText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: root.c.countdown || ""
                            font.pixelSize: 112
                            font.weight: Font.ExtraBold
                            font.letterSpacing: -2
                            maximumLineCount: 1
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: Math.round(112 * 0.6)
                        }
                        Countdown {
                            y: 6
                            color: "black"
                            opacity: 0.25
                        }
                        Countdown {
                            id: countdown
                            objectName: "countdown"
                        }
                    }

                    // START: a white key on its darker raised edge.
                    Item {
                        objectName: "startButton"
                        width: parent.width
                        height: 60

                        Rectangle {
                            y: startArea.pressed ? 3 : 6
                            width: parent.width
                            height: parent.height
                            radius: 14
                            color: Qt.rgba(0, 0, 0, 0.22)
                        }
                        Rectangle {
                            y: startArea.pressed ? 3 : 0
                            width: parent.width
                            height: parent.height
                            radius: 14
                            color: "white"

                            Text {
                                anchors.centerIn: parent
                                text: "START"
                                textFormat: Text.PlainText
                                color: SessionPalette.plum
                                font.pixelSize: 20
                                font.weight: Font.ExtraBold
                                font.letterSpacing: 2.4
                            }
                        }
                        MouseArea {
                            id: startArea
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.model.start()
                        }
                    }

                    Rectangle {
                        objectName: "moreTimeButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: moreTimeLabel.implicitWidth + 32
                        height: 40
                        radius: 10
                        color: Qt.rgba(1, 1, 1, moreTimeArea.pressed ? 0.22 : 0.14)

                        Row {
                            id: moreTimeLabel
                            anchors.centerIn: parent
                            spacing: 8
                            CardText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "\u21BB"
                                font.pixelSize: 16
                            }
                            CardText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Give me 5 more minutes"
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }
                        }
                        MouseArea {
                            id: moreTimeArea
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.model.moreTime()
                        }
                    }

                    CardText {
                        objectName: "resets"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.c.resets || ""
                        opacity: 0.6
                    }
                }
            }

            // Footer: what expiring costs, and the way out the lock offers.
            Item {
                width: stack.width
                implicitHeight: 18 + Math.max(expiry.implicitHeight, escHint.implicitHeight)

                Rule {
                    width: parent.width
                }
                CardText {
                    id: expiry
                    objectName: "expiry"
                    y: 18
                    width: Math.min(implicitWidth, parent.width - escHint.implicitWidth - 12)
                    elide: Text.ElideRight
                    text: root.c.expiry || ""
                    opacity: 0.6
                }
                CardText {
                    id: escHint
                    y: 18
                    anchors.right: parent.right
                    text: "Hold Esc 5 s to skip (logged)"
                    opacity: 0.6
                }
            }
        }
    }
}
