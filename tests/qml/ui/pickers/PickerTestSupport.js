.pragma library

// Items below `root` (popups' content included through their contentItem)
// for which `test` holds, in tree order.
function findAll(root, test) {
    const found = []
    const seen = new Set()
    const visit = (item) => {
        if (!item || seen.has(item))
            return
        seen.add(item)
        if (test(item))
            found.push(item)
        const children = item.children || []
        for (let i = 0; i < children.length; ++i)
            visit(children[i])
        if (item.contentItem)
            visit(item.contentItem)
    }
    visit(root)
    return found
}

function byName(root, name) {
    return findAll(root, (item) => item.objectName === name)[0] || null
}

// The day cell of the month calendar whose grid day is `day` (yyyy-MM-dd).
function dayCell(root, day) {
    return findAll(root, (item) => item.cell !== undefined && item.cell && item.cell.day === day)[0] || null
}

// A cell of a time column showing `text`.
function columnCell(column, text) {
    return findAll(column, (item) => item.modelData !== undefined && column.textOf(item.modelData) === text)[0] || null
}

function columnTexts(column) {
    return column.values.map((value) => column.textOf(value))
}

// An instant from an ISO text with an offset: "2026-03-11T09:05:00+01:00".
function at(text) {
    return new Date(text)
}
