import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "ReminderSheet"
    width: 800
    height: 1000
    visible: true
    when: windowShown

    // Stand in for the page's model and the edit it hands the sheet.
    Component {
        id: fakePage
        QtObject {
            property var categoryChoices: [{ id: "work", shortName: "Work", color: "#397097" }]
            property var kindChoices: [{ kind: "quiz", label: "Quiz", icon: "Q" },
                                       { kind: "other", label: "Other", icon: "O" }]
            property var leadOptions: [12, 24, 36, 48, 72, 168]
            property var categoryColors: ["#397097", "#BA4949"]
            property string error: ""
            property var created: []
            property int saves: 0
            property int cancels: 0
            property int deletes: 0
            function createCategory(shortName, name, colour) {
                created.push([shortName, name, colour])
                return shortName === "Work" ? "" : shortName.toLowerCase()
            }
            function saveReminder() { saves++ }
            function cancelEdit() { cancels++ }
            function deleteReminder() { deletes++ }
        }
    }
    Component {
        id: fakeEdit
        QtObject {
            property bool isNew: true
            property string title: ""
            property date due: new Date(2025, 2, 5, 9, 0)
            property string kind: "other"
            property string categoryId: "work"
            property string notes: ""
            property var leadHours: undefined
            property bool canSave: title.trim() !== ""
            property bool dueIsSunday: false
            property int effectiveLead: 36
            property string visibleFromText: "Mon, Mar 3 \u00B7 9:00 PM"
            property string leadSuffix: " (36 h before)"
            function chooseLead(hours) { leadHours = hours }
            function leadLabel(hours) { return hours + " h before" }
        }
    }
    Component {
        id: sheetComponent
        ReminderSheet { width: 700 }
    }
    // The sheet in a still rendering.
    Component {
        id: snapshotHost
        Item {
            property alias sheet: inner
            width: 700
            height: 900
            ViewEnvironment.isSnapshot: true
            ReminderSheet {
                id: inner
                width: 700
                page: fakePage.createObject(testCase)
                edit: fakeEdit.createObject(testCase, { title: "Essay draft", notes: "Chapter two" })
            }
        }
    }

    function child(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = child(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function make(editProperties) {
        // Kept past the sheet, which reads them to its end.
        const page = fakePage.createObject(testCase)
        const edit = fakeEdit.createObject(testCase, editProperties || {})
        const sheet = createTemporaryObject(sheetComponent, testCase, { page: page, edit: edit })
        return { page: page, edit: edit, sheet: sheet }
    }

    function test_thePrimaryButtonFollowsTheEdit_data() {
        return [
            { tag: "new", isNew: true, sunday: false, title: "Add reminder", deletable: false },
            { tag: "existing", isNew: false, sunday: false, title: "Save changes", deletable: true },
            { tag: "new on Sunday", isNew: true, sunday: true, title: "Add on Sunday anyway", deletable: false },
            { tag: "existing on Sunday", isNew: false, sunday: true, title: "Save on Sunday anyway", deletable: true }
        ]
    }
    function test_thePrimaryButtonFollowsTheEdit(data) {
        const s = make({ isNew: data.isNew, dueIsSunday: data.sunday, title: "Essay" })
        const save = child(s.sheet, "saveReminder")
        compare(save.text, data.title)
        compare(save.kind, data.sunday ? ButtonKind.Danger : ButtonKind.Plum)
        compare(child(s.sheet, "deleteReminder").visible, data.deletable)
        compare(child(s.sheet, "sundayWarning").visible, data.sunday)
    }

    function test_aBlankTitleCannotBeSaved() {
        const s = make({ title: "   " })
        const save = child(s.sheet, "saveReminder")
        verify(!save.enabled)
        compare(save.opacity, 0.5)
        child(s.sheet, "reminderTitle").forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(s.page.saves, 0)
        keyClick(Qt.Key_E)
        compare(s.edit.title, "   e")
        verify(save.enabled)
        keyClick(Qt.Key_Return)
        compare(s.page.saves, 1)
    }

    function test_theNewCategoryFormAsksThePage() {
        const s = make({ categoryId: "" })
        mouseClick(child(s.sheet, "newCategoryChip"))
        verify(s.sheet.newCategoryOpen)
        const fold = child(s.sheet, "newCategoryFold")
        verify(fold.moving) // unfolds, 0.15 s
        tryVerify(() => !fold.moving, 1000)
        const add = child(s.sheet, "newCategoryAdd")
        s.sheet.newShort = " \t "
        mouseClick(add)
        compare(child(s.sheet, "categoryNote").text, "A short name is needed.")
        compare(s.page.created.length, 0)

        s.sheet.newShort = "  Work "
        mouseClick(add)
        compare(child(s.sheet, "categoryNote").text, "A category called Work already exists.")
        verify(s.sheet.newCategoryOpen)

        s.page.error = "Could not add the category: disk full"
        mouseClick(add)
        compare(child(s.sheet, "categoryNote").text, "Could not add the category: disk full")
        s.page.error = ""

        s.sheet.newShort = "Lab "
        s.sheet.newName = " Chemistry\t"
        s.sheet.newColor = "#BA4949"
        mouseClick(add)
        compare(s.page.created[s.page.created.length - 1], ["Lab", "Chemistry", "#BA4949"])
        compare(s.edit.categoryId, "lab")
        compare(s.sheet.newShort, "")
        compare(s.sheet.categoryNote, "")
        verify(!s.sheet.newCategoryOpen)
        compare(s.sheet.newColor, "#BA4949")
        verify(fold.moving) // folds away, then nothing runs
        tryVerify(() => !fold.moving && !fold.visible, 1000)
    }

    function test_theLeadButtonNamesWhatAPickDoes() {
        const s = make()
        const button = child(s.sheet, "leadButton")
        compare(button.text, "change for this one")
        compare(child(s.sheet, "leadFrom").text, "Mon, Mar 3 \u00B7 9:00 PM")
        s.edit.chooseLead(48)
        compare(button.text, "use the setting")
    }

    // Wherever the notes box is pressed, what is typed next goes into the notes.
    function test_aPressAnywhereInTheNotesBoxTypesIntoTheNotes_data() {
        return [
            { tag: "on the first line", x: 60, y: 16, notes: "", typed: "ab" },
            { tag: "below the first line", x: 60, y: 58, notes: "", typed: "ab" },
            { tag: "below the text", x: 300, y: 58, notes: "Chapter two", typed: "Chapter twoab" },
            { tag: "in the margin", x: 4, y: 36, notes: "Chapter two", typed: "Chapter twoab" },
        ]
    }
    function test_aPressAnywhereInTheNotesBoxTypesIntoTheNotes(data) {
        const s = make({ title: "Essay", notes: data.notes })
        const box = child(s.sheet, "notesBox")
        waitForRendering(box)
        mouseClick(box, data.x, data.y)
        verify(child(s.sheet, "reminderNotes").activeFocus)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        compare(s.edit.notes, data.typed)
    }

    function test_closingCallsOnlyCancel() {
        const s = make({ title: "Essay" })
        mouseClick(child(s.sheet, "closeSheet"))
        mouseClick(child(s.sheet, "cancelReminder"))
        child(s.sheet, "reminderTitle").forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(s.page.cancels, 3)
        compare(s.page.saves, 0)
        compare(s.page.deletes, 0)
    }

    function test_aSnapshotDrawsTitleAndNotesAsTextAndOpensNoMenu() {
        const live = make({ title: "Essay draft" })
        verify(child(live.sheet, "leadMenu").item !== null)
        verify(!child(live.sheet, "snapshotTitle").visible)

        const host = createTemporaryObject(snapshotHost, testCase)
        const sheet = host.sheet
        verify(!child(sheet, "reminderTitle").visible)
        verify(!child(sheet, "reminderTitle").activeFocus) // no focus asked for
        verify(child(sheet, "snapshotTitle").visible)
        compare(child(sheet, "snapshotTitle").children[0].text, "Essay draft")
        verify(child(sheet, "snapshotNotes").visible)
        compare(child(sheet, "snapshotNotes").text, "Chapter two")
        compare(child(sheet, "leadMenu").item, null)
        mouseClick(child(sheet, "leadButton"))
        compare(child(sheet, "leadMenu").item, null)
    }
}
