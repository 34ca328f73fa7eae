import QtQuick
import QtQuick.Layouts
import Tessilor

// The question card of a question lock: header, buffer ladder, the block of
// the session's phase, reminders coming up, the backup panel and the last
// error. Everything is read from the session on each change.
Item {
    id: quiz

    // The lock's QuizSession and the shared OverlayModel.
    required property var session
    required property OverlayModel overlay

    // The session's phases.
    readonly property int missedPhase: 0
    readonly property int answeringPhase: 1
    readonly property int correctPhase: 2
    readonly property int awaitingBackupPhase: 3
    readonly property int clearedPhase: 4
    readonly property int emptyPhase: 5

    readonly property int phase: session ? session.phase : emptyPhase
    // Bumped whenever the session reloads its reminders.
    property int remindersRevision: 0
    readonly property var dueRows: { remindersRevision; return LockCard.dueReminders(session) }
    readonly property var comingUpRows: {
        remindersRevision
        return LockCard.comingUpReminders(session)
    }
    readonly property bool acknowledged: {
        remindersRevision
        return session !== null && phase === answeringPhase && session.remindersAcknowledged()
    }
    readonly property bool choiceQuestion: session !== null && session.choiceOptions.length > 0

    // The card's own view state.
    property string typed: ""
    property int picked: -1
    signal focusAnswer()

    // What asks for the user now: the reminders to tick, the answer, the
    // way on after a miss or the backup that unlocks. On a short screen
    // whoever scrolls the card brings it into view when it starts to ask.
    readonly property Item asking: {
        if (phase === missedPhase)
            return missedControls.nextButton
        if (phase === awaitingBackupPhase)
            return backupPanel
        if (phase !== answeringPhase)
            return null
        if (!acknowledged)
            return dueRows.length > 0 ? reminderPanel : null
        return choiceQuestion ? choiceBlock.optionList : typedBlock.answerBox
    }
    signal revealRequested(Item item)
    onAskingChanged: if (asking) revealRequested(asking)

    implicitHeight: frame.implicitHeight

    Connections {
        target: quiz.session
        ignoreUnknownSignals: true
        function onRemindersChanged() { quiz.remindersRevision++ }
        function onPhaseChanged() {
            if (quiz.phase === quiz.answeringPhase) {
                quiz.typed = ""
                quiz.picked = -1
                quiz.focusSoon()
            }
        }
        function onChoicesChanged() { quiz.picked = -1 }
    }
    onAcknowledgedChanged: if (acknowledged) focusAnswer()
    Component.onCompleted: {
        focusSoon()
        if (asking)
            revealRequested(asking)
    }

    // Focus now and once more a moment later, when the window has settled.
    function focusSoon() {
        focusAnswer()
        focusRetry.restart()
    }
    Timer { id: focusRetry; interval: 60; onTriggered: quiz.focusAnswer() }

    CardShadow { anchors.fill: frame; radius: 24 }

    Rectangle {
        id: frame
        objectName: "questionFrame"
        width: quiz.width
        implicitHeight: sections.implicitHeight + 44 + 40
        radius: 24
        color: "white"

        ColumnLayout {
            id: sections
            x: 56
            y: 44
            width: frame.width - 112
            spacing: 28

            QuizHeader {
                Layout.fillWidth: true
                session: quiz.session
            }
            BufferLadder {
                Layout.fillWidth: true
                rung: quiz.session ? quiz.session.tier : 0
                table: quiz.session ? quiz.session.tierTable : []
            }

            // The phase block.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10
                visible: quiz.phase !== quiz.emptyPhase

                QuizQuestion {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 4
                    session: quiz.session
                    hintAllowed: quiz.phase !== quiz.missedPhase
                }
                ReminderPanel {
                    id: reminderPanel
                    objectName: "reminderPanel"
                    Layout.fillWidth: true
                    visible: quiz.phase !== quiz.missedPhase && quiz.dueRows.length > 0
                    rows: quiz.dueRows
                    windowHours: quiz.session ? quiz.session.reminderWindowHours : 0
                    onAcknowledge: (id) => quiz.session.acknowledge(id)
                }
                TypedAnswerBlock {
                    id: typedBlock
                    Layout.fillWidth: true
                    visible: quiz.phase !== quiz.missedPhase && !quiz.choiceQuestion
                    quiz: quiz
                }
                ChoiceBlock {
                    id: choiceBlock
                    Layout.fillWidth: true
                    visible: quiz.phase !== quiz.missedPhase && quiz.choiceQuestion
                    quiz: quiz
                }
                MissPanel {
                    Layout.fillWidth: true
                    visible: quiz.phase === quiz.missedPhase
                    session: quiz.session
                }
                MissedControls {
                    id: missedControls
                    Layout.fillWidth: true
                    visible: quiz.phase === quiz.missedPhase
                    session: quiz.session
                }
            }
            QuizEmptyState {
                Layout.fillWidth: true
                visible: quiz.phase === quiz.emptyPhase
                onUnlock: quiz.overlay.simulateCorrect()
            }

            ComingUpList {
                Layout.fillWidth: true
                visible: quiz.comingUpRows.length > 0 && quiz.phase !== quiz.emptyPhase
                rows: quiz.comingUpRows
                days: quiz.session ? quiz.session.upcomingDays : 0
            }
            BackupPanel {
                id: backupPanel
                Layout.fillWidth: true
                visible: quiz.session !== null && quiz.session.backupDue
                         && quiz.phase !== quiz.emptyPhase
                session: quiz.session
            }
            Text {
                Layout.fillWidth: true
                visible: quiz.session !== null && quiz.session.lastError !== undefined
                text: visible ? quiz.session.lastError : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: NeuPalette.danger
            }
        }
    }
}
