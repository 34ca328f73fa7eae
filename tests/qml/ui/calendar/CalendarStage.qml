import QtQuick
import Tessilor
import TessilorTest

// The calendar screen over a store of its own (CalendarFixture), in a stage
// that shows its modals, as the main window hosts it.
ModalStage {
    id: stage

    readonly property CalendarFixture fixture: CalendarFixture {}
    readonly property alias screen: screen
    readonly property CalendarModel calendar: screen.calendar

    width: 1280
    height: 860

    CalendarScreen {
        id: screen
        anchors.fill: parent
        services: stage.fixture.services
    }

    // The visible items of that name, in drawing order.
    function all(name, item, found) {
        item = item || stage
        found = found || []
        if (!item.visible)
            return found
        if (item.objectName === name)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            all(name, item.children[i], found)
        return found
    }
    function first(name) {
        return all(name)[0] || null
    }
}
