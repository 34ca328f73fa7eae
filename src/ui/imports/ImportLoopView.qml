import QtQuick
import QtQuick.Layouts
import Tessilor

// The shared import loop over an ImportLoopModel: the prompt to copy (when
// the model's configuration has one), the box where the file is pasted,
// dropped or chosen, "Check it", the problems of a failed check with the
// fix-up prompt, and the help column. `passed()` follows every passing check.
RowLayout {
    id: loop

    property ImportLoopModel model
    signal passed()

    readonly property bool hasPrompt: model ? model.hasPrompt : false

    spacing: 20

    // Gives "Check it" the keyboard focus (a page does once a file arrives).
    function focusCheck() {
        checkButton.forceActiveFocus(Qt.OtherFocusReason)
    }

    function checkAction() {
        if (loop.model && loop.model.check())
            loop.passed()
    }

    NeuCard {
        id: promptCard
        objectName: "promptCard"
        visible: loop.hasPrompt
        Layout.fillWidth: true
        Layout.fillHeight: true
        // Equal preferred widths share the row equally.
        Layout.preferredWidth: 400
        Layout.alignment: Qt.AlignTop
        topPadding: 20
        bottomPadding: 20
        leftPadding: 22
        rightPadding: 22

        contentItem: ColumnLayout {
            spacing: 12

            GridLayout {
                id: promptHeading
                Layout.fillWidth: true
                readonly property bool fits: width >= promptLabel.implicitWidth + copyPrompt.implicitWidth + 12
                columns: fits ? 3 : 1
                rowSpacing: 8
                columnSpacing: 0

                SectionLabel {
                    id: promptLabel
                    text: "1 \u00B7 Copy this prompt into your AI"
                    Layout.alignment: Qt.AlignVCenter
                }
                Item { visible: promptHeading.fits; Layout.fillWidth: true }
                NeuButton {
                    id: copyPrompt
                    objectName: "copyPromptButton"
                    text: "Copy prompt"
                    kind: ButtonKind.Plum
                    implicitHeight: 34
                    onClicked: loop.model.copyPrompt()
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 120
                radius: 12
                color: "white"
                border.width: 1
                border.color: NeuPalette.border
                clip: true

                MaybeScroll {
                    anchors.fill: parent
                    anchors.topMargin: 14
                    anchors.bottomMargin: 14
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16

                    TextEdit {
                        objectName: "promptText"
                        width: parent.width - 12 // clear of the scroll bar
                        text: loop.model ? loop.model.prompt : ""
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.family: "monospace"
                        font.pixelSize: 12
                        color: NeuPalette.inkSecondary
                        selectionColor: NeuPalette.plumLine
                        selectedTextColor: NeuPalette.ink
                        activeFocusOnPress: false
                    }
                }
            }

            Text {
                Layout.fillWidth: true
                text: loop.model ? loop.model.promptNote : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                lineHeightMode: Text.FixedHeight
                lineHeight: 18
                color: NeuPalette.muted
            }
        }
    }

    MaybeScroll {
        id: checkColumn
        objectName: "checkColumn"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 400
        // Scrolled, the cards pass under whatever stands above the loop.
        cutsAtEnds: true

        Column {
            width: parent.width
            spacing: 16
            topPadding: 4
            bottomPadding: 24

            NeuCard {
                objectName: "checkCard"
                width: parent.width
                topPadding: 20
                bottomPadding: 20
                leftPadding: 22
                rightPadding: 22

                contentItem: ColumnLayout {
                    spacing: 12

                    // The attempt count sits at the heading's end, or under
                    // it when the card is too narrow for both: it never
                    // widens the card.
                    Item {
                        id: headingRow
                        readonly property bool fits: checkHeading.implicitWidth + attemptLabel.implicitWidth + 12 <= width
                        Layout.fillWidth: true
                        implicitHeight: fits ? Math.max(checkHeading.implicitHeight, attemptLabel.implicitHeight)
                                             : checkHeading.implicitHeight + 4 + attemptLabel.implicitHeight
                        SectionLabel {
                            id: checkHeading
                            objectName: "checkHeading"
                            text: loop.hasPrompt ? "2 \u00B7 Paste or drop what it gave you"
                                                 : "Paste or drop the file"
                        }
                        Text {
                            id: attemptLabel
                            objectName: "attemptLabel"
                            anchors.right: parent.right
                            y: headingRow.fits ? 0 : checkHeading.implicitHeight + 4
                            text: loop.model ? loop.model.attemptLabel : " "
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: NeuPalette.faint
                        }
                    }

                    Rectangle {
                        id: box
                        objectName: "textBox"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 140
                        radius: 12
                        color: "white"
                        border.width: 2
                        border.color: Hex.color("#CFD3DB")

                        // Drops beside the text itself, on the margin.
                        DropArea {
                            objectName: "boxDrop"
                            anchors.fill: parent
                            onEntered: (drag) => { drag.accepted = drag.hasUrls }
                            onDropped: (drop) => {
                                if (loop.model && loop.model.loadDroppedFiles(drop.urls))
                                    drop.acceptProposedAction()
                                else
                                    drop.accepted = false
                            }
                        }

                        // Kept inside the border: in a narrow box the hint
                        // wraps, centred, rather than running over it.
                        Column {
                            objectName: "dropHint"
                            anchors.centerIn: parent
                            width: box.width - 2 * 16
                            spacing: 6
                            visible: loop.model ? loop.model.pasted === "" : true
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "\u2913"
                                textFormat: Text.PlainText
                                font.pixelSize: 22
                                color: NeuPalette.muted
                            }
                            Text {
                                objectName: "dropHintText"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                maximumLineCount: 3
                                elide: Text.ElideRight
                                text: "Drop " + (loop.model ? loop.model.dropName : "") + " here, or paste JSON"
                                textFormat: Text.PlainText
                                font.pixelSize: 13
                                color: NeuPalette.muted
                            }
                        }

                        PlainTextEditor {
                            id: editor
                            objectName: "editor"
                            anchors.fill: parent
                            anchors.margins: 8
                            opacity: loop.model && loop.model.pasted !== "" ? 1 : 0.6
                            text: loop.model ? loop.model.pasted : ""
                            onEdited: (text) => { loop.model.pasted = text }
                            onFileDropped: (url) => loop.model.loadFile(url)
                        }
                    }

                    // The buttons, then the last copy's note: beside them
                    // when it fits there, else under them, wrapping, so it
                    // is never cut.
                    Item {
                        id: actionRow
                        Layout.fillWidth: true
                        readonly property real roomBeside: width - actionButtons.implicitWidth - 12
                        readonly property bool noteBeside: noteMetrics.advanceWidth(noteLabel.text) <= roomBeside
                        implicitHeight: !noteLabel.visible || noteBeside
                                        ? Math.max(actionButtons.implicitHeight, noteLabel.visible ? noteLabel.implicitHeight : 0)
                                        : actionButtons.implicitHeight + 8 + noteLabel.implicitHeight

                        Row {
                            id: actionButtons
                            spacing: 12

                            NeuButton {
                                id: checkButton
                                objectName: "checkButton"
                                text: "Check it"
                                kind: ButtonKind.Primary
                                implicitHeight: 40
                                onClicked: loop.checkAction()
                            }
                            PickerTextButton {
                                objectName: "chooseFileButton"
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Choose a file\u2026"
                                font.pixelSize: 12
                                color: NeuPalette.plum
                                onClicked: loop.model.chooseFile()
                            }
                        }
                        FontMetrics {
                            id: noteMetrics
                            font: noteLabel.font
                        }
                        Text {
                            id: noteLabel
                            objectName: "noteLabel"
                            x: actionRow.noteBeside ? actionButtons.implicitWidth + 12 : 0
                            y: actionRow.noteBeside ? (actionButtons.implicitHeight - height) / 2
                                                    : actionButtons.implicitHeight + 8
                            width: actionRow.noteBeside ? actionRow.roomBeside : actionRow.width
                            visible: text !== ""
                            text: loop.model ? loop.model.note : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: NeuPalette.muted
                        }
                    }
                }
            }

            NeuCard {
                objectName: "problemCard"
                width: parent.width
                visible: loop.model ? loop.model.showsProblems : false
                topPadding: 20
                bottomPadding: 20
                leftPadding: 22
                rightPadding: 22

                contentItem: ColumnLayout {
                    spacing: 12

                    // The summary sits at the count's end, or under it when
                    // the card is too narrow for both: it is never cut.
                    Item {
                        id: problemHeading
                        Layout.fillWidth: true
                        readonly property real countWidth: 16 + problemCount.implicitWidth
                        readonly property bool fits: countWidth + 12 + problemSummary.implicitWidth <= width
                        implicitHeight: !problemSummary.visible || fits
                                        ? Math.max(problemCount.implicitHeight,
                                                   problemSummary.visible ? problemSummary.implicitHeight : 0)
                                        : problemCount.implicitHeight + 4 + problemSummary.height
                        Rectangle {
                            y: (problemCount.implicitHeight - height) / 2
                            width: 8
                            height: 8
                            radius: 4
                            color: NeuPalette.danger
                        }
                        Text {
                            id: problemCount
                            objectName: "problemCount"
                            x: 16
                            text: loop.model ? loop.model.problemCountText : ""
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.weight: Font.Black
                            color: NeuPalette.danger
                        }
                        Text {
                            id: problemSummary
                            objectName: "problemSummary"
                            x: problemHeading.fits ? problemHeading.width - width : 0
                            y: problemHeading.fits ? (problemCount.implicitHeight - implicitHeight) / 2
                                                   : problemCount.implicitHeight + 4
                            width: problemHeading.fits ? implicitWidth : problemHeading.width
                            visible: text !== ""
                            text: loop.model ? loop.model.summary : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: NeuPalette.muted
                        }
                    }

                    Column {
                        Layout.fillWidth: true
                        spacing: 12
                        visible: children.length > 1
                        Repeater {
                            objectName: "problemRows"
                            model: loop.model ? loop.model.shownProblems : []

                            Rectangle {
                                objectName: "problemRow"
                                required property var modelData
                                width: parent.width
                                implicitHeight: problemRow.implicitHeight + 16
                                radius: 10
                                color: NeuPalette.dangerTint

                                RowLayout {
                                    id: problemRow
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.top: parent.top
                                    anchors.topMargin: 8
                                    anchors.leftMargin: 10
                                    anchors.rightMargin: 10
                                    spacing: 12
                                    Text {
                                        Layout.alignment: Qt.AlignTop
                                        Layout.minimumWidth: 96
                                        text: modelData.location
                                        textFormat: Text.PlainText
                                        font.pixelSize: 13
                                        font.bold: true
                                        color: NeuPalette.dangerDeep
                                    }
                                    Text {
                                        objectName: "problemMessage"
                                        Layout.fillWidth: true
                                        Layout.alignment: Qt.AlignTop
                                        text: modelData.message
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        font.pixelSize: 13
                                        color: NeuPalette.inkSecondary
                                    }
                                }
                            }
                        }
                    }

                    Text {
                        objectName: "moreProblems"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: loop.model ? loop.model.moreProblemsText : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: NeuPalette.muted
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: fixupRow.implicitHeight + 24
                        radius: 12
                        color: Hex.color("#F1EBF5")

                        RowLayout {
                            id: fixupRow
                            anchors.fill: parent
                            anchors.topMargin: 12
                            anchors.bottomMargin: 12
                            anchors.leftMargin: 14
                            anchors.rightMargin: 14
                            spacing: 12
                            Text {
                                Layout.fillWidth: true
                                text: "Give these back to your AI, then check again."
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: NeuPalette.plumDeep
                            }
                            NeuButton {
                                objectName: "copyFixupButton"
                                text: "Copy fix-up prompt"
                                kind: ButtonKind.Plum
                                implicitHeight: 34
                                onClicked: loop.model.copyFixupPrompt()
                            }
                        }
                    }
                }
            }
        }
    }

    ImportHelpCard {
        objectName: "loopHelp"
        Layout.preferredWidth: 260
        Layout.alignment: Qt.AlignTop
        entries: loop.model ? loop.model.help : []
    }
}
