import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "SiteCoverView"
    width: 1300
    height: 820
    visible: true
    when: windowShown

    Component {
        id: coverView
        SiteCoverView {
            host: "lecture-notes.video-platform.example.com"
            blockLabel: "Linear algebra, chapter four"
            reason: "Firefox does not let Tessilor read its tabs yet: turn on reading of browser tabs."
            hasReason: true
            sites: ["example.org", "course.example.edu/week-one/notes-on-reading-the-assignment-and-the-extra-material", "wiki.example"]
        }
    }

    function all(item, name, found) {
        if (item.objectName === name)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            all(item.children[i], name, found)
        return found
    }
    function child(item, name) {
        return all(item, name, [])[0] || null
    }
    function texts(item, found) {
        if (item instanceof Text && item.visible)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            texts(item.children[i], found)
        return found
    }

    function init() {
        failOnWarning(/Binding loop/)
    }

    // Text areas as the presenter hands them on laptop screens: beside or
    // above the timer panel, a whole large window, a small one. The words
    // come out whole inside the area, in the column the presenter asks for
    // (narrower in a strip, wider in a low band), shrunk rather than cut.
    function test_theWordsStayWholeInTheirArea_data() {
        return [
            { tag: "above the panel, 1366x768 right half", w: 683, h: 742, area: Qt.rect(48, 16, 587, 190) },
            { tag: "a narrow strip beside the panel", w: 683, h: 742, area: Qt.rect(16, 48, 151, 646), column: 200 },
            { tag: "a low band above a long block's panel", w: 683, h: 742, area: Qt.rect(16, 16, 651, 116), column: 1000 },
            { tag: "1280x800 right half", w: 640, h: 774, area: Qt.rect(48, 16, 544, 222) },
            { tag: "a large window", w: 1280, h: 800, area: Qt.rect(48, 48, 1184, 704) },
            { tag: "a small window", w: 260, h: 180, area: Qt.rect(16, 16, 228, 148) },
            { tag: "with the offer to turn on", w: 683, h: 742, area: Qt.rect(48, 16, 587, 190), offer: true },
        ]
    }

    function test_theWordsStayWholeInTheirArea(data) {
        const view = createTemporaryObject(coverView, testCase,
                                           { width: data.w, height: data.h, textArea: data.area,
                                             offersTurnOn: !!data.offer })
        if (data.column)
            view.textColumn = data.column
        const column = child(view, "coverText")
        waitForRendering(view)
        compare(column.width, data.column || Math.min(560, Math.max(200, data.area.width)))
        const box = column.mapToItem(view, 0, 0, column.width, column.height)
        const area = data.area
        verify(box.x >= area.x - 0.5 && box.y >= area.y - 0.5, JSON.stringify(box))
        verify(box.x + box.width <= area.x + area.width + 0.5, JSON.stringify(box))
        verify(box.y + box.height <= area.y + area.height + 0.5, JSON.stringify(box))
        // Each line within the column, nothing cut.
        for (const text of texts(column, [])) {
            verify(!text.truncated, text.text)
            verify(text.contentWidth <= column.width + 0.5, text.text + " " + text.contentWidth)
            const at = text.mapToItem(column, 0, 0, text.width, text.height)
            verify(at.x >= -0.5 && at.x + at.width <= column.width + 0.5, text.text)
        }
        // At full size wherever the area holds the words.
        if (area.width >= 560 && area.height >= column.implicitHeight)
            compare(column.scale, 1)
    }

    // As the presenter does: made for the whole window, then moved clear of
    // the panel, which moves and changes size.
    function test_aNewAreaLaysTheWordsOutAgainWithoutALoop() {
        const view = createTemporaryObject(coverView, testCase, { width: 683, height: 742 })
        const column = child(view, "coverText")
        waitForRendering(view)
        for (const area of [Qt.rect(16, 48, 151, 646), Qt.rect(48, 16, 587, 190),
                            Qt.rect(48, 48, 587, 646), Qt.rect(16, 16, 120, 100)]) {
            view.textArea = area
            waitForRendering(view)
            const box = column.mapToItem(view, 0, 0, column.width, column.height)
            verify(box.x >= area.x - 0.5 && box.x + box.width <= area.x + area.width + 0.5, JSON.stringify(box))
            verify(box.y >= area.y - 0.5 && box.y + box.height <= area.y + area.height + 0.5, JSON.stringify(box))
        }
    }

    // Switching tabs lifts the cover only where another tab could be read.
    function test_theLeadSaysWhatLiftsTheCover_data() {
        return [
            { tag: "this tab unread", everyTab: false, lead: "Switch to an allowed tab and this cover lifts on its own. " },
            { tag: "no tab readable", everyTab: true, lead: "Until then no tab of this browser can be checked, so this cover stays. " },
        ]
    }
    function test_theLeadSaysWhatLiftsTheCover(data) {
        const view = createTemporaryObject(coverView, testCase, { width: 800, height: 700, everyTab: data.everyTab })
        compare(child(view, "coverLead").text, data.lead + "Allowed right now: ")
    }

    function test_theOfferTurnsOnFromTheCover() {
        const view = createTemporaryObject(coverView, testCase, { width: 800, height: 700 })
        const offer = child(view, "coverTurnOn")
        verify(!offer.visible)
        view.offersTurnOn = true
        verify(offer.visible)
        let asked = 0
        view.turnOnAsked.connect(() => asked++)
        mouseClick(child(view, "coverTurnOnButton"))
        compare(asked, 1)
    }
}
