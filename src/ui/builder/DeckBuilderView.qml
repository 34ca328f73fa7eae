import QtQuick
import QtQuick.Layouts
import Tessilor

// The deck builder section: the header with "Back to Decks", the four-step
// indicator, the current step beside its help, and the builder's notice.
Item {
    id: view

    property QtObject services
    property QtObject shell
    readonly property alias page: builder
    readonly property QtObject model: builder.model
    readonly property int step: model.step

    DeckBuilderPage {
        id: builder
        services: view.services
        snapshotScene: view.ViewEnvironment.snapshotScene
    }
    // Work handed over while the page was not shown is taken once the page is
    // made: a step changed while its rows are still being completed keeps the
    // help panel's room in the row.
    Component.onCompleted: Qt.callLater(takePending)
    function takePending() {
        builder.applyPending()
        if (step === 2 && builder.loop.pasted !== "" && stepLoader.item && !ViewEnvironment.isSnapshot)
            stepLoader.item.focusCheck()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        anchors.topMargin: 22
        anchors.bottomMargin: 22
        spacing: 18

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                PageTitle { text: "DeckBuilder" }
                Text {
                    objectName: "subtitle"
                    Layout.fillWidth: true
                    text: view.model.subtitle
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: NeuPalette.muted
                    elide: Text.ElideRight
                }
            }
            NeuButton {
                objectName: "backToDecks"
                Layout.alignment: Qt.AlignTop
                text: "Back to Decks"
                kind: ButtonKind.Secondary
                onClicked: builder.backToDecks()
            }
        }

        BuilderStepIndicator {
            objectName: "stepIndicator"
            current: view.step
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 20

            Loader {
                id: stepLoader
                objectName: "stepLoader"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop
                sourceComponent: [chooseStep, titleStep, aiStep, reviewStep][view.step] || null
            }

            BuilderHelpPanel {
                objectName: "helpPanel"
                visible: view.step !== 2
                Layout.preferredWidth: view.step === 3 ? 300 : 320
                Layout.alignment: Qt.AlignTop
                entries: builder.help
            }
        }

        Text {
            objectName: "builderMessage"
            // Step 2 shows its notice beside its own buttons.
            visible: text !== "" && view.step !== 1
            Layout.fillWidth: true
            text: view.model.message
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: NeuPalette.muted
            wrapMode: Text.Wrap
        }
    }

    Component {
        id: chooseStep
        MaybeScroll {
            BuilderChooseStep {
                width: parent.width - 16
                x: 8
                page: builder
            }
        }
    }
    Component {
        id: titleStep
        Item {
            NeuCard {
                width: parent.width
                topPadding: 26
                bottomPadding: 26
                leftPadding: 28
                rightPadding: 28
                BuilderTitleStep {
                    width: parent.width
                    page: builder
                }
            }
        }
    }
    Component {
        id: aiStep
        ImportLoopView {
            model: builder.loop
            onPassed: builder.deckLoopPassed()
        }
    }
    // A handed file waits in the loop with "Check it" ready for the keyboard.
    Connections {
        target: builder
        function onLoopTextArrived() {
            if (stepLoader.item && stepLoader.item.focusCheck)
                stepLoader.item.focusCheck()
        }
    }
    Component {
        id: reviewStep
        NeuCard {
            topPadding: 18
            bottomPadding: 18
            leftPadding: 20
            rightPadding: 20
            BuilderCardList {
                anchors.fill: parent
                page: builder
            }
        }
    }
}
