import QtQuick
import QtTest
import Tessilor

// The question card's sections on their own, fed stand-in sessions.
TestCase {
    id: testCase
    name: "QuizCardSections"
    width: 700
    height: 500
    visible: true
    when: windowShown

    Component {
        id: missPanel
        MissPanel {
            width: 600
            session: QtObject {
                property var missTyped
                property string missCanonical: "Madrid"
                property var missAlsoAccepted: []
            }
        }
    }

    function test_missPanel_data() {
        return [
            { tag: "blank answer", typed: undefined, shown: "nothing", struck: false },
            { tag: "typed answer", typed: "Madird", shown: "Madird", struck: true },
            { tag: "answer that looks like markup", typed: "<b>x</b>", shown: "<b>x</b>", struck: true },
        ]
    }

    function test_missPanel(data) {
        const panel = createTemporaryObject(missPanel, testCase)
        panel.session.missTyped = data.typed
        const given = findChild(panel, "givenAnswer")
        compare(given.text, data.shown)
        compare(given.font.strikeout, data.struck)
        compare(given.textFormat, Text.PlainText)
    }

    function test_alsoAcceptedLine_data() {
        return [
            { tag: "none", also: [], visible: false },
            { tag: "two", also: ["Madrid, Spain", "madrid"], visible: true,
              text: "also accepted: Madrid, Spain, madrid" },
        ]
    }

    function test_alsoAcceptedLine(data) {
        const panel = createTemporaryObject(missPanel, testCase)
        panel.session.missAlsoAccepted = data.also
        const line = findChild(panel, "alsoAccepted")
        compare(line.visible, data.visible)
        if (data.visible)
            compare(line.text, data.text)
    }

    Component {
        id: reminderPanel
        ReminderPanel {
            property var acknowledged: []
            width: 600
            windowHours: 24
            rows: [
                { id: "r1", name: "Bills", title: "Rent", colour: "#397097", date: "Mon, Mar 10 · 9:30 AM",
                  dueLabel: "overdue", open: true, acknowledged: false },
                { id: "r2", name: "Health", title: "Dentist", colour: "not a colour",
                  date: "Mon, Mar 10 · 3:00 PM", dueLabel: "due in 6 h 0 min", open: true,
                  acknowledged: true },
            ]
            onAcknowledge: (id) => acknowledged.push(id)
        }
    }

    function test_reminderRowsAskForTheirAcknowledgementOnce() {
        const panel = createTemporaryObject(reminderPanel, testCase)
        waitForRendering(panel)
        compare(findChild(panel, "reminderTitle").text,
                "DUE WITHIN 24 HOURS · ACKNOWLEDGE TO CONTINUE")
        const open = findChild(panel, "reminderRow0")
        const done = findChild(panel, "reminderRow1")
        compare(findChild(open, "box").color, NeuPalette.muted)
        compare(findChild(done, "box").color, NeuPalette.plum)

        mouseClick(done)
        compare(panel.acknowledged, [])
        mouseClick(open)
        compare(panel.acknowledged, ["r1"])
    }

    function test_reminderDotsTakeTheCategoryColourAndBlackForNonsense() {
        const panel = createTemporaryObject(reminderPanel, testCase)
        compare(findChild(findChild(panel, "reminderRow0"), "dot").color, Qt.rgba(0x39 / 255, 0x70 / 255, 0x97 / 255, 1))
        compare(findChild(findChild(panel, "reminderRow1"), "dot").color, Qt.rgba(0, 0, 0, 1))
    }

    Component {
        id: comingUpList
        ComingUpList {
            width: 600
            days: 7
        }
    }

    // The name and its separator go together: a reminder without a category
    // or short name shows its title alone.
    function test_aNamelessReminderShowsItsTitleWithoutASeparator_data() {
        return [
            { tag: "due, named", list: reminderPanel, row: "reminderRow", name: "Bills", title: " · Rent" },
            { tag: "due, nameless", list: reminderPanel, row: "reminderRow", name: "", title: "Rent" },
            { tag: "coming up, named", list: comingUpList, row: "comingUpRow", name: "Bills", title: " · Rent" },
            { tag: "coming up, nameless", list: comingUpList, row: "comingUpRow", name: "", title: "Rent" },
        ]
    }
    function test_aNamelessReminderShowsItsTitleWithoutASeparator(data) {
        const list = createTemporaryObject(data.list, testCase, {
            rows: [{ id: "r1", name: data.name, title: "Rent", colour: "#397097",
                     date: "Mon, Mar 10 · 9:30 AM", dueLabel: "overdue", open: true,
                     acknowledged: false }]
        })
        compare(findChild(findChild(list, data.row + "0"), "title").text, data.title)
    }

    Component {
        id: choiceBlock
        ChoiceBlock {
            width: 600
            quiz: QtObject {
                readonly property int answeringPhase: 1
                readonly property int correctPhase: 2
                readonly property int awaitingBackupPhase: 3
                property int phase: answeringPhase
                property bool acknowledged: true
                property int picked: -1
                property var session: QtObject {
                    property var choiceOptions: ["Lyon", "Paris", "Nice"]
                    property var picks: []
                    function pick(index) { picks.push(index) }
                }
            }
        }
    }

    function test_aClickedRowIsHighlightedUntilAnotherIsClicked() {
        const block = createTemporaryObject(choiceBlock, testCase)
        waitForRendering(block)
        const first = findChild(block, "choiceRow0")
        const second = findChild(block, "choiceRow1")
        compare(second.color, Qt.color("white"))

        mouseClick(second)
        compare(block.quiz.picked, 1)
        compare(block.quiz.session.picks, [1])
        compare(second.color, NeuPalette.plumTint)
        compare(second.border.color, NeuPalette.plum)
        compare(findChild(second, "chip").color, NeuPalette.plum)
        compare(first.border.color, QuizPalette.fieldLine)

        // Waiting for the backup: the highlight moves; the session ignores the pick itself.
        block.quiz.phase = block.quiz.awaitingBackupPhase
        mouseClick(first)
        compare(block.quiz.picked, 0)
        compare(first.color, NeuPalette.plumTint)
        compare(second.color, Qt.color("white"))
    }

    function test_rowsIgnoreClicksUntilTheRemindersAreAcknowledged() {
        const block = createTemporaryObject(choiceBlock, testCase)
        block.quiz.acknowledged = false
        mouseClick(findChild(block, "choiceRow2"))
        compare(block.quiz.picked, -1)
        compare(block.quiz.session.picks, [])
    }

    function test_theKeyHintCountsTheOptions() {
        const block = createTemporaryObject(choiceBlock, testCase)
        block.quiz.session.choiceOptions = ["Yes", "No"]
        compare(findChild(block, "choiceKeyHint").text, "Press 1 to 2, or click")
        verify(findChild(block, "choiceRow1") !== null)
        compare(findChild(block, "choiceRow2"), null)
    }

    function test_aLongOptionWrapsAndItsRowGrows() {
        const block = createTemporaryObject(choiceBlock, testCase)
        const oneLine = findChild(block, "choiceRow0").height
        block.quiz.session.choiceOptions = ["Lyon", "word ".repeat(80)]
        const row = findChild(block, "choiceRow1")
        tryVerify(() => row.height > 2 * oneLine)
        compare(findChild(row, "chip").y, 16)
    }

    Component {
        id: pill
        BufferPill {}
    }

    function test_bufferPill_data() {
        return [
            { tag: "rung 0", rung: 0, before: 0, ink: "white", text: "Buffer time · 10 min", was: "" },
            { tag: "rung 4 is the light one", rung: 4, before: 4, ink: NeuPalette.ink,
              text: "Buffer time · 45 min", was: "" },
            { tag: "climbed from 2 to 3", rung: 3, before: 2, ink: "white",
              text: "Buffer time · 30 min", was: "(was 25)" },
            { tag: "rung 6", rung: 6, before: 6, ink: "white", text: "Buffer time · 60 min", was: "" },
        ]
    }

    function test_bufferPill(data) {
        const item = createTemporaryObject(pill, testCase, { rung: data.rung, rungBefore: data.before })
        compare(item.ink, Qt.color(data.ink))
        compare(findChild(item, "pillText").text, data.text)
        const was = findChild(item, "wasText")
        compare(was.visible, data.was !== "")
        if (data.was !== "")
            compare(was.text, data.was)
        compare(findChild(item, "pillShimmer").visible, data.rung === 6)
    }

    Component {
        id: ladder
        BufferLadder { width: 600 }
    }

    function test_ladder_data() {
        return [
            { tag: "empty table", table: [], rung: 2, first: "10 MIN", last: "60 MIN", minutes: "25" },
            // The short table's rungs past its end take the default minutes.
            { tag: "three entries", table: [5, 8, 12], rung: 5, first: "5 MIN", last: "12 MIN", minutes: "50" },
            { tag: "top rung", table: [], rung: 6, first: "10 MIN", last: "60 MIN", minutes: "60" },
        ]
    }

    function test_ladder(data) {
        const item = createTemporaryObject(ladder, testCase, { rung: data.rung, table: data.table })
        compare(findChild(item, "firstLabel").text, data.first)
        compare(findChild(item, "lastLabel").text, data.last)
        const current = findChild(item, "rung" + data.rung)
        compare(current.height, 14)
        compare(findChild(current, "minutes").text, data.minutes)
        const top = findChild(item, "rung6")
        compare(top.opacity, data.rung === 6 ? 1 : 0.25)
        compare(findChild(top, "shimmer").visible, data.rung === 6)
        compare(findChild(item, "rung0").height, data.rung === 0 ? 14 : 10)
    }

    Component {
        id: header
        QuizHeader {
            width: 600
            session: QtObject {
                property int missCount: 0
                property var deck: null
                property var card: null
                property int tier: 0
                property int tierBefore: 0
                property var tierTable: []
            }
        }
    }

    function test_theMissBadgeTurnsRedAndBoldFromTheFirstMiss() {
        const item = createTemporaryObject(header, testCase)
        const badge = findChild(item, "missBadge")
        compare(badge.text, "MISSED 0")
        compare(badge.color, NeuPalette.faint)
        compare(badge.font.weight, Font.DemiBold)
        item.session.missCount = 1
        compare(badge.text, "MISSED 1")
        compare(badge.color, NeuPalette.danger)
        compare(badge.font.weight, Font.Bold)
    }

    // At the card's widest (760 wide, 648 inside its padding) the widest pill
    // leaves the label about half the row: a long deck and unit name takes a
    // second line and keeps the unit.
    function test_aLongDeckAndUnitNameWrapsAndKeepsTheUnit() {
        const item = createTemporaryObject(header, testCase, {
            width: 648, label: "Spanish Starter Vocabulary · Greetings and introductions" })
        item.session.tier = 3
        item.session.tierBefore = 2
        item.session.missCount = 12
        const label = findChild(item, "headerLabel")
        compare(label.text, "SPANISH STARTER VOCABULARY · GREETINGS AND INTRODUCTIONS")
        verify(!label.truncated)
        compare(label.lineCount, 2)
        // The row grows to hold both lines.
        tryVerify(() => label.height >= label.implicitHeight && label.y >= 0
                        && label.y + label.height <= item.height)
    }

    Component {
        id: backupPanel
        BackupPanel {
            width: 600
            session: QtObject {
                property var backupAgeDays
                property int backups: 0
                function backUpNow() { backups++ }
            }
        }
    }

    function test_backupAge_data() {
        return [
            { tag: "never", age: undefined, text: "No backup yet" },
            { tag: "one day", age: 1, text: "Weekly backup is 1 day old" },
            { tag: "ten days", age: 10, text: "Weekly backup is 10 days old" },
        ]
    }

    function test_backupAge(data) {
        const panel = createTemporaryObject(backupPanel, testCase)
        panel.session.backupAgeDays = data.age
        compare(findChild(panel, "ageLine").text, data.text)
        mouseClick(findChild(panel, "backUpButton"))
        compare(panel.session.backups, 1)
    }
}
