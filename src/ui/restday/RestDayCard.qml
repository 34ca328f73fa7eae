import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tessilor

// The Lord's Day card the Sabbath lock shows: a grace period, or the rest of
// the day as an exception with a reason. It decides nothing itself: the
// choice goes to the rest-day engine (`engine`), which ends the lock.
Item {
    id: root

    required property QtObject engine

    // The card's own state, fresh each time the lock shows it.
    property bool pickerOpen: false
    property bool exceptionOpen: false
    property string reason: ""
    property int choice: 15
    readonly property var options: [
        { minutes: 5, chip: "5 min", long: "5 minute" },
        { minutes: 10, chip: "10 min", long: "10 minute" },
        { minutes: 15, chip: "15 min", long: "15 minute" },
        { minutes: 30, chip: "30 min", long: "30 minute" },
        { minutes: 60, chip: "1 hr", long: "1 hour" }
    ]
    readonly property string trimmedReason: reason.trim()
    readonly property bool canTakeDay: trimmedReason !== ""
    readonly property string startLabel: {
        const option = options.find((o) => o.minutes === choice)
        return "Start " + (option ? option.long : "") + " grace period"
    }

    // The card draws its own frame unless whoever scrolls it draws the
    // frame around it (in `frameColour`, with the same corners).
    property bool framed: true
    readonly property color frameColour: Qt.rgba(1, 1, 1, 0.12)

    implicitWidth: 680
    implicitHeight: card.height

    // A panel is unfolding: whoever scrolls the card keeps it in view.
    signal revealRequested(Item item)

    function takeDay() {
        if (canTakeDay)
            engine.takeException(trimmedReason)
    }
    function toggleException() {
        exceptionOpen = !exceptionOpen
        pickerOpen = false
        if (exceptionOpen)
            reasonField.forceActiveFocus()
        else
            reasonField.focus = false
    }

    component CardText: Text {
        textFormat: Text.PlainText
        color: "white"
        wrapMode: Text.Wrap
    }
    component Caption: CardText {
        font.pixelSize: 12
        font.bold: true
        font.letterSpacing: 1.6
        font.capitalization: Font.AllUppercase
        opacity: 0.7
    }
    // A plain button on the card: `fill` behind `label`, no focus ring but a
    // thin outline while it has the keyboard focus.
    component CardButton: T.AbstractButton {
        id: button
        property color fill: "white"
        property color labelColor: "white"
        property int pixelSize: 15
        property int weight: Font.Black
        property real letterSpacing: 0
        property real corner: 12
        focusPolicy: Qt.StrongFocus
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        contentItem: Text {
            text: button.text
            textFormat: Text.PlainText
            font.pixelSize: button.pixelSize
            font.weight: button.weight
            font.letterSpacing: button.letterSpacing
            color: button.labelColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: button.corner
            color: button.fill
            border.width: button.visualFocus ? 2 : 0
            border.color: Qt.rgba(1, 1, 1, 0.9)
        }
    }

    Rectangle {
        id: card
        objectName: "restDayFrame"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(680, root.width)
        height: column.implicitHeight + 40 + 36
        radius: 24
        color: root.framed ? root.frameColour : "transparent"

        ColumnLayout {
            id: column
            x: 48
            y: 40
            width: card.width - 96
            spacing: 22

            Caption {
                objectName: "restDayHeader"
                Layout.fillWidth: true
                text: root.engine ? RestDayText.header(root.engine.now) : ""
            }
            CardText {
                Layout.fillWidth: true
                text: "It is the Lord's Day."
                font.pixelSize: 36
                font.weight: Font.Black
            }
            CardText {
                Layout.fillWidth: true
                Layout.maximumWidth: 500
                text: "You asked to be reminded to rest from the computer today. Nothing is scheduled and no questions will interrupt you. If something needs finishing, take a grace period and it will see you out."
                font.pixelSize: 16
                lineHeightMode: Text.FixedHeight
                lineHeight: 24
                opacity: 0.85
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 6
                spacing: 10

                Item {
                    Layout.fillWidth: true
                    implicitHeight: 62
                    Rectangle {
                        y: 6
                        width: parent.width
                        height: 56
                        radius: 14
                        color: Qt.rgba(0, 0, 0, 0.22)
                    }
                    CardButton {
                        objectName: "graceButton"
                        width: parent.width
                        height: 56
                        corner: 14
                        text: "I need a grace period"
                        pixelSize: 18
                        letterSpacing: 1
                        labelColor: SessionPalette.plum
                        onClicked: root.pickerOpen = !root.pickerOpen
                    }
                }

                FoldOut {
                    id: graceFold
                    objectName: "graceFold"
                    Layout.fillWidth: true
                    onHeightChanged: if (open) root.revealRequested(graceFold)
                    open: root.pickerOpen
                    duration: 200
                    Rectangle {
                        objectName: "gracePanel"
                        width: parent.width
                        implicitHeight: gracePanel.implicitHeight + 32
                        radius: 14
                        color: Qt.rgba(0, 0, 0, 0.16)

                        ColumnLayout {
                            id: gracePanel
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 12

                            Caption { text: "How long?" }
                            Row {
                                id: chips
                                Layout.fillWidth: true
                                spacing: 8
                                Repeater {
                                    model: root.options
                                    T.AbstractButton {
                                        id: chip
                                        required property var modelData
                                        readonly property bool chosen: modelData.minutes === root.choice
                                        objectName: "graceChip_" + modelData.minutes
                                        width: (chips.width - chips.spacing * (root.options.length - 1))
                                               / root.options.length
                                        implicitHeight: 48
                                        text: modelData.chip
                                        focusPolicy: Qt.StrongFocus
                                        Keys.onReturnPressed: clicked()
                                        Keys.onEnterPressed: clicked()
                                        onClicked: root.choice = modelData.minutes
                                        contentItem: Text {
                                            text: chip.text
                                            textFormat: Text.PlainText
                                            font.pixelSize: 15
                                            font.weight: Font.Black
                                            color: "white"
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                        }
                                        background: Rectangle {
                                            radius: 12
                                            color: chip.chosen ? Qt.rgba(1, 1, 1, 0.22) : "transparent"
                                            border.width: chip.visualFocus ? 3 : 2
                                            border.color: chip.chosen || chip.visualFocus ? "white"
                                                                                          : Qt.rgba(1, 1, 1, 0.35)
                                        }
                                    }
                                }
                            }
                            CardText {
                                Layout.fillWidth: true
                                text: "This card shrinks to a purple countdown in the menu bar. A reminder pops up every 15 minutes; the last 5 minutes cannot be dismissed. Grace periods are logged."
                                font.pixelSize: 12
                                lineHeightMode: Text.FixedHeight
                                lineHeight: 19
                                opacity: 0.7
                            }
                            CardButton {
                                objectName: "startGrace"
                                Layout.fillWidth: true
                                implicitHeight: 46
                                text: root.startLabel
                                labelColor: SessionPalette.plum
                                onClicked: root.engine.startGrace(root.choice)
                            }
                        }
                    }
                }

                CardButton {
                    objectName: "exceptionButton"
                    Layout.fillWidth: true
                    implicitHeight: 46
                    text: "I need the computer today\u2026"
                    pixelSize: 14
                    weight: Font.DemiBold
                    fill: Qt.rgba(1, 1, 1, 0.14)
                    onClicked: root.toggleException()
                }

                FoldOut {
                    id: exceptionFold
                    objectName: "exceptionFold"
                    Layout.fillWidth: true
                    onHeightChanged: if (open) root.revealRequested(exceptionFold)
                    open: root.exceptionOpen
                    duration: 200
                    Rectangle {
                        objectName: "exceptionPanel"
                        width: parent.width
                        implicitHeight: exceptionPanel.implicitHeight + 32
                        radius: 14
                        color: Qt.rgba(0, 0, 0, 0.16)

                        ColumnLayout {
                            id: exceptionPanel
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 12

                            Caption { text: "Why? (required)" }
                            T.TextField {
                                id: reasonField
                                objectName: "reasonField"
                                Layout.fillWidth: true
                                implicitHeight: 44
                                leftPadding: 12
                                rightPadding: 12
                                verticalAlignment: TextInput.AlignVCenter
                                font.pixelSize: 15
                                color: NeuPalette.ink
                                selectByMouse: true
                                text: root.reason
                                onTextEdited: root.reason = text
                                Keys.onReturnPressed: root.takeDay()
                                Keys.onEnterPressed: root.takeDay()
                                background: Rectangle {
                                    radius: 10
                                    color: "white"
                                }
                            }
                            CardText {
                                Layout.fillWidth: true
                                text: "Listed as a Sabbath Day Exception in the weekly report. Questions resume for the rest of the day."
                                font.pixelSize: 12
                                lineHeightMode: Text.FixedHeight
                                lineHeight: 19
                                opacity: 0.7
                            }
                            CardButton {
                                objectName: "takeDay"
                                Layout.fillWidth: true
                                implicitHeight: 46
                                text: "Take the day"
                                enabled: root.canTakeDay
                                labelColor: root.canTakeDay ? SessionPalette.plum
                                                            : Qt.rgba(SessionPalette.plum.r, SessionPalette.plum.g, SessionPalette.plum.b, 0.4)
                                fill: root.canTakeDay ? "white" : Qt.rgba(1, 1, 1, 0.6)
                                onClicked: root.takeDay()
                            }
                        }
                    }
                }
            }

            CardText {
                Layout.fillWidth: true
                text: "Needing it all day asks for a reason and is listed as a Sabbath Day Exception in the weekly report."
                font.pixelSize: 12
                opacity: 0.6
            }
        }
    }
}
