import QtQuick
import QtQuick.Controls.Basic
import Tessilor

// The running block: its kind, the time left, its title and place in the
// session, a work block's notes and allowed applications and sites, one
// action and the strip of all blocks. In the last 30 s of a rest it becomes
// the larger end-of-rest card with a ring countdown.
Item {
    id: root
    required property TimerCardModel model
    required property PresenterChrome chrome
    readonly property var c: model.card
    readonly property bool endOfRest: c.card === "endOfRest"
    readonly property color cardColour: Hex.color(c.colour || "#ba4949")
    // The tallest the card may be (the free area's height, less the panel's
    // margin): long notes scroll inside their box instead.
    property real maxHeight: Infinity

    visible: c.card !== "none"
    implicitWidth: c.card === "none" ? 0 : (endOfRest ? 520 : 460)
    implicitHeight: c.card === "none" ? 0 : (endOfRest ? restCard.implicitHeight : blockCard.implicitHeight)

    // --- Block card ---
    Rectangle {
        id: blockCard
        objectName: "windowCard"
        visible: !root.endOfRest
        width: 460
        implicitHeight: blockColumn.implicitHeight + 22 + 26
        radius: 22
        color: root.cardColour

        Column {
            id: blockColumn
            x: 28
            y: 22
            width: parent.width - 56
            spacing: 18

            // Kind switch
            Rectangle {
                id: kindSwitch
                anchors.horizontalCenter: parent.horizontalCenter
                width: kinds.implicitWidth + 8
                height: kinds.implicitHeight + 8
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.14)
                Row {
                    id: kinds
                    x: 4
                    y: 4
                    spacing: 4
                    Repeater {
                        model: ["Work", "Short rest", "Long rest"]
                        delegate: Rectangle {
                            required property string modelData
                            required property int index
                            readonly property bool selected: root.c.kind === index
                            width: kindText.implicitWidth + 28
                            height: kindText.implicitHeight + 16
                            radius: height / 2
                            color: selected ? Qt.rgba(0, 0, 0, 0.18) : "transparent"
                            Text {
                                id: kindText
                                anchors.centerIn: parent
                                text: parent.modelData
                                textFormat: Text.PlainText
                                color: parent.selected ? "white" : Qt.rgba(1, 1, 1, 0.8)
                                font.pixelSize: 13
                                font.weight: parent.selected ? Font.Bold : Font.Medium
                            }
                        }
                    }
                }
            }

            Column {
                id: clockColumn
                width: parent.width
                spacing: 2
                ClockText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.model.clock || ""
                    pixelSize: 96
                    tracking: -2
                }
                Item { width: 1; height: 10 }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.c.title || ""
                    textFormat: Text.PlainText
                    color: "white"
                    elide: Text.ElideRight
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: root.c.context || ""
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.8)
                    elide: Text.ElideRight
                    font.pixelSize: 13
                }
                Text {
                    visible: root.c.paused === true
                    width: parent.width
                    topPadding: 6
                    horizontalAlignment: Text.AlignHCenter
                    text: root.c.pauseLine || ""
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 13
                    font.weight: Font.Bold
                }
            }

            // Notes and the allowed list (work blocks)
            Rectangle {
                id: notesBox
                visible: root.c.isWork === true
                width: parent.width
                height: visible ? notesColumn.implicitHeight + 24 : 0
                radius: 10
                color: Qt.rgba(0, 0, 0, 0.12)
                Column {
                    id: notesColumn
                    x: 14
                    y: 12
                    width: parent.width - 28
                    spacing: 8
                    Flickable {
                        id: notesView
                        objectName: "notesView"
                        width: parent.width
                        // Everything but the notes keeps its height; the
                        // notes get what is left, three lines at the least.
                        readonly property real room: root.maxHeight - 22 - 26 - 4 * 18
                                                     - kindSwitch.height - clockColumn.height
                                                     - actionButton.height - strip.height
                                                     - 24 - notesColumn.spacing - allowedFlow.height
                        height: Math.min(notesText.implicitHeight, Math.max(3 * 17, room))
                        contentHeight: notesText.implicitHeight
                        clip: contentHeight > height
                        interactive: contentHeight > height
                        boundsBehavior: Flickable.StopAtBounds
                        // In the box's right margin, clear of the text.
                        ScrollBar.vertical: ScrollBar {
                            parent: notesBox
                            x: notesColumn.x + notesColumn.width + 3
                            y: notesColumn.y
                            width: 8
                            height: notesView.height
                            policy: notesView.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                        }
                        Text {
                            id: notesText
                            width: notesView.width
                            wrapMode: Text.Wrap
                            lineHeight: 1.25
                            text: root.c.notes ? root.c.notes : "No notes for this block."
                            textFormat: Text.PlainText
                            color: root.c.notes ? Qt.rgba(1, 1, 1, 0.9) : Qt.rgba(1, 1, 1, 0.55)
                            font.pixelSize: 13
                        }
                    }
                    Flow {
                        id: allowedFlow
                        width: parent.width
                        spacing: 6
                        readonly property bool offComputer: (root.c.apps || []).length === 0
                                                            && (root.c.sites || []).length === 0
                        Text {
                            visible: parent.offComputer
                            text: "Off computer · nothing is allowed during this block"
                            textFormat: Text.PlainText
                            color: Qt.rgba(1, 1, 1, 0.8)
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                        // Applications, then sites; the caption goes with the
                        // last of them, so a wrap never starts a line with "·".
                        Repeater {
                            model: (root.c.apps || []).map((app) => ({ app: app }))
                                   .concat((root.c.sites || []).map((site) => ({ site: site })))
                            delegate: Row {
                                id: allowedItem
                                required property var modelData
                                required property int index
                                readonly property bool last: index === (root.c.apps || []).length
                                                                        + (root.c.sites || []).length - 1
                                spacing: 6
                                Rectangle {
                                    visible: allowedItem.modelData.app !== undefined
                                    width: chipText.implicitWidth + 16
                                    height: chipText.implicitHeight + 6
                                    radius: height / 2
                                    color: Qt.rgba(1, 1, 1, 0.18)
                                    Text {
                                        id: chipText
                                        anchors.centerIn: parent
                                        text: allowedItem.modelData.app ? allowedItem.modelData.app.name : ""
                                        textFormat: Text.PlainText
                                        color: "white"
                                        font.pixelSize: 12
                                        font.weight: Font.Bold
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: root.model.openApp(allowedItem.modelData.app.id)
                                    }
                                }
                                Text {
                                    visible: allowedItem.modelData.site !== undefined
                                    topPadding: 3
                                    bottomPadding: 3
                                    text: allowedItem.modelData.site || ""
                                    textFormat: Text.PlainText
                                    color: Qt.rgba(1, 1, 1, 0.85)
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                }
                                Text {
                                    objectName: "allowedCaption"
                                    visible: allowedItem.last
                                    topPadding: 3
                                    bottomPadding: 3
                                    text: "· allowed during this block"
                                    textFormat: Text.PlainText
                                    color: Qt.rgba(1, 1, 1, 0.7)
                                    font.pixelSize: 12
                                }
                            }
                        }
                    }
                }
            }

            // Action button
            Item {
                id: actionButton
                objectName: "actionButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: actionText.implicitWidth + 88
                height: 62
                Rectangle {
                    y: 6
                    width: parent.width
                    height: 56
                    radius: 14
                    color: Qt.rgba(0, 0, 0, 0.18)
                }
                Rectangle {
                    id: actionFace
                    width: parent.width
                    height: 56
                    radius: 14
                    color: "white"
                    y: actionArea.pressed ? 3 : 0
                    Text {
                        id: actionText
                        anchors.centerIn: parent
                        text: root.c.actionLabel || ""
                        textFormat: Text.PlainText
                        color: root.cardColour
                        font.pixelSize: 20
                        font.weight: Font.Black
                        font.letterSpacing: 2.4
                    }
                }
                MouseArea {
                    id: actionArea
                    anchors.fill: parent
                    onClicked: root.model.act()
                }
            }

            // Block strip
            Item {
                id: strip
                objectName: "blockStrip"
                width: parent.width
                height: 28
                readonly property var blocks: root.c.strip || []
                readonly property real available: width - 6 * Math.max(0, blocks.length - 1)
                Row {
                    spacing: 6
                    Repeater {
                        model: strip.blocks
                        delegate: Column {
                            required property var modelData
                            width: Math.max(strip.available * modelData.minutes / (root.c.stripTotal || 1), 8)
                            spacing: 6
                            Rectangle {
                                width: parent.width
                                height: 8
                                radius: 4
                                color: (parent.modelData.done || parent.modelData.current)
                                       ? Qt.rgba(1, 1, 1, 0.95) : Qt.rgba(1, 1, 1, 0.28)
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: -4
                                    radius: 6
                                    color: "transparent"
                                    border.width: 2
                                    border.color: parent.parent.modelData.current
                                                  ? Qt.rgba(1, 1, 1, 0.95) : "transparent"
                                }
                            }
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                text: parent.modelData.label
                                textFormat: Text.PlainText
                                color: parent.modelData.current ? Qt.rgba(1, 1, 1, 0.95) : Qt.rgba(1, 1, 1, 0.6)
                                font.pixelSize: 10
                                font.weight: parent.modelData.current ? Font.Bold : Font.Medium
                            }
                        }
                    }
                }
            }
        }

        EscCorner {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 14
            chrome: root.chrome
        }
    }

    // --- End-of-rest card ---
    Rectangle {
        id: restCard
        objectName: "windowCard"
        visible: root.endOfRest
        width: 520
        implicitHeight: restColumn.implicitHeight + 30 + 32
        radius: 24
        color: root.cardColour
        transformOrigin: Item.Center
        SequentialAnimation on scale {
            running: root.endOfRest
            loops: Animation.Infinite
            NumberAnimation { from: 1.0; to: 1.03; duration: 1000; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 1.03; to: 1.0; duration: 1000; easing.type: Easing.InOutQuad }
        }

        Column {
            id: restColumn
            x: 34
            y: 30
            width: parent.width - 68
            spacing: 16
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "BACK TO WORK IN"
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.8)
                font.pixelSize: 12
                font.weight: Font.Bold
                font.letterSpacing: 1.9
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 260
                height: 260
                RingArc {
                    anchors.fill: parent
                    lineWidth: 14
                    trackColour: Qt.rgba(1, 1, 1, 0.22)
                    progress: root.model.ringProgress || 0
                }
                ClockText {
                    anchors.centerIn: parent
                    text: String(root.model.ringSeconds || 0)
                    pixelSize: 132
                    tracking: -4
                }
            }
            Column {
                width: parent.width
                spacing: 4
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "UP NEXT"
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font.pixelSize: 12
                    font.weight: Font.Bold
                    font.letterSpacing: 1.5
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.c.upNextTitle || ""
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 26
                    font.weight: Font.Black
                }
                Text {
                    visible: (root.c.upNextDetail || "") !== ""
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.c.upNextDetail || ""
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.pixelSize: 14
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.c.hint || ""
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.7)
                font.pixelSize: 12
            }
        }

        EscCorner {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 14
            chrome: root.chrome
        }
    }
}
