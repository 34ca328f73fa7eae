import QtQuick
import QtQuick.Window
import QtTest
import Tessilor

// Every kind of modal, popover and picker opened and closed many times in one
// window, with the collector run between openings: nothing they hand the
// scene graph may be freed under it. ctest also runs this file on a real
// display under OpenGL, where the modal's blur is drawn.
TestCase {
    id: testCase
    name: "ModalChurn"
    when: windowShown

    readonly property int rounds: 12

    Component {
        id: windowComponent
        Window {
            id: win
            width: 640
            height: 480
            visible: true

            property alias stage: stage
            property bool modalOpen: false
            property bool popoverOpen: false
            property bool cardPopoverOpen: false
            // Which picker the popover shows: "calendar", "time" or "list".
            property string picker: "calendar"
            property date value: new Date(2026, 2, 11, 9, 30)

            Component {
                id: calendarPicker
                TessilorCalendarPicker { date: win.value }
            }
            Component {
                id: timePicker
                TessilorTimePicker { date: win.value }
            }
            Component {
                id: listPicker
                TessilorListPicker { options: [5, 10, 15]; selected: 10 }
            }

            ModalStage {
                id: stage
                anchors.fill: parent

                Rectangle {
                    anchors.fill: parent
                    color: "white"
                    Rectangle {
                        x: 40; y: 40; width: 200; height: 36
                        color: "lightgrey"
                        TessilorPopover {
                            open: win.popoverOpen
                            onDismissed: win.popoverOpen = false
                            content: win.picker === "calendar" ? calendarPicker
                                     : win.picker === "time" ? timePicker : listPicker
                        }
                    }
                }

                ModalOverlay {
                    visible: win.modalOpen
                    cardWidth: 420
                    onDismissRequested: win.modalOpen = false
                    content: Component {
                        Item {
                            implicitWidth: 360
                            implicitHeight: 160
                            Rectangle {
                                objectName: "fieldInCard"
                                width: 200; height: 36
                                color: "lightgrey"
                                TessilorPopover {
                                    open: win.cardPopoverOpen
                                    onDismissed: win.cardPopoverOpen = false
                                    content: timePicker
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    function initTestCase() {
        PickerCalendar.zoneId = "Europe/Berlin"
    }

    function collect() {
        gc()
        wait(0) // deletions the collector queued
    }

    function openWindow() {
        const win = createTemporaryObject(windowComponent, testCase)
        win.requestActivate()
        tryVerify(() => win.active)
        waitForRendering(win.contentItem)
        return win
    }

    // The effects module, with its shader compiler, stays loaded once loaded:
    // a window that never showed a modal must not have asked for it.
    function test_theBlurIsMadeOnlyForTheFirstModal() {
        const win = openWindow()
        compare(win.stage.blur, null)
        win.modalOpen = true
        tryVerify(() => win.stage.presented !== null)
        if (win.stage.canBlur)
            compare(win.stage.blur.status, Component.Ready)
        else
            compare(win.stage.blur, null)
        waitForRendering(win.contentItem)
        win.modalOpen = false
        tryVerify(() => win.stage.presented === null)
    }

    function test_aModalOpensAgainAfterTheCollectorRan() {
        const win = openWindow()
        for (let round = 0; round < rounds; ++round) {
            collect()
            win.modalOpen = true
            tryVerify(() => win.stage.presented !== null)
            if (win.stage.canBlur)
                compare(win.stage.blur.status, Component.Ready)
            waitForRendering(win.contentItem)
            win.modalOpen = false
            tryVerify(() => win.stage.presented === null)
            waitForRendering(win.contentItem)
        }
    }

    function test_popoversAndPickersOpenAgainAfterTheCollectorRan_data() {
        return [{ tag: "calendar", picker: "calendar" },
                { tag: "time", picker: "time" },
                { tag: "list", picker: "list" }]
    }

    function test_popoversAndPickersOpenAgainAfterTheCollectorRan(data) {
        const win = openWindow()
        win.picker = data.picker
        for (let round = 0; round < rounds; ++round) {
            collect()
            win.popoverOpen = true
            waitForRendering(win.contentItem)
            win.popoverOpen = false
            waitForRendering(win.contentItem)
        }
    }

    function test_aPickerInsideAModalOpensAgainAfterTheCollectorRan() {
        const win = openWindow()
        for (let round = 0; round < rounds; ++round) {
            collect()
            win.modalOpen = true
            tryVerify(() => win.stage.presented !== null)
            collect()
            win.cardPopoverOpen = true
            waitForRendering(win.contentItem)
            collect()
            win.cardPopoverOpen = false
            win.modalOpen = false
            tryVerify(() => win.stage.presented === null)
            waitForRendering(win.contentItem)
        }
    }
}
