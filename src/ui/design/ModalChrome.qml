import QtQuick
import QtQuick.Controls.Basic
import Tessilor

// A modal card over a dimmed backdrop, filling the space it is given. The
// card is `cardWidth` wide (at most the space less 64), centred, and never
// taller than the space less 32 above and below: a longer body scrolls inside
// it. Content that names an item `footer` (its button row, kept outside any
// layout: see ModalButtonRow) gets that row pinned at the card's foot,
// always in view under the scrolling body. A tap
// on the backdrop emits dismissRequested(); closing is the caller's.
Item {
    id: chrome
    objectName: "modalChrome"

    property real cardWidth: 480
    property Component content
    signal dismissRequested()

    readonly property real shownWidth: Math.max(0, Math.min(cardWidth, width - 64))
    readonly property Item card: card
    readonly property Item contentItem: contentLoader.item
    readonly property Flickable body: body
    // The content's button row, moved out of its layout into the card's foot.
    readonly property Item footer: contentItem && contentItem.footer ? contentItem.footer : null

    readonly property real topPadding: 28
    readonly property real bottomPadding: 30
    readonly property real footerGap: 20
    readonly property real footerHeight: footer ? footerGap + footer.implicitHeight : 0

    onFooterChanged: {
        if (!footer)
            return
        footer.parent = footerSlot
        footer.x = 0
        footer.y = 0
        footer.width = Qt.binding(() => footerSlot.width)
        footer.height = Qt.binding(() => footer.implicitHeight)
    }

    // Scrolls the body so that `item`, inside it, is in view.
    function reveal(item) {
        let inside = false
        for (let i = item; i; i = i.parent) {
            if (i === contentLoader) {
                inside = true
                break
            }
        }
        if (!inside || body.contentHeight <= body.height)
            return
        const top = item.mapToItem(contentLoader, 0, 0).y
        const bottom = top + item.height
        const maxY = body.contentHeight - body.height
        if (top < body.contentY)
            body.contentY = Math.max(0, top - 8)
        else if (bottom > body.contentY + body.height)
            body.contentY = Math.min(maxY, Math.min(top - 8, bottom - body.height + 8))
    }

    // Tab may land on a field scrolled out of sight: bring it into view.
    Connections {
        target: chrome.Window.window
        function onActiveFocusItemChanged() {
            const item = chrome.Window.window ? chrome.Window.window.activeFocusItem : null
            if (item)
                chrome.reveal(item)
        }
    }

    // The backdrop takes every click that misses the card.
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.25)

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onClicked: chrome.dismissRequested()
        }
    }

    SoftShadow {
        shapeX: card.x
        shapeY: card.y
        shapeWidth: card.width
        shapeHeight: card.height
        cornerRadius: 18
        radius: 45
        offsetY: 30
        color: Qt.rgba(0, 0, 0, 0.4)
    }

    Rectangle {
        id: card
        width: chrome.shownWidth
        height: Math.max(0, Math.min(chrome.topPadding + contentLoader.height + chrome.footerHeight
                                     + chrome.bottomPadding, chrome.height - 64))
        anchors.centerIn: parent
        radius: 18
        color: NeuPalette.card

        // Clicks on the card never reach the backdrop.
        MouseArea { anchors.fill: parent }

        Flickable {
            id: body
            objectName: "modalBody"
            x: 32
            y: chrome.topPadding
            width: card.width - 64
            height: Math.max(0, card.height - chrome.topPadding - chrome.footerHeight - chrome.bottomPadding)
            contentWidth: width
            contentHeight: contentLoader.height
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            clip: interactive
            // Outside the card's padding, so it never covers a field.
            ScrollBar.vertical: ScrollBar {
                parent: card
                x: card.width - width - 12
                y: body.y
                height: body.height
                policy: body.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Loader {
                id: contentLoader
                sourceComponent: chrome.content
                // The keyboard moves into the card: Tab goes on from here.
                onLoaded: {
                    item.width = Qt.binding(() => body.width)
                    forceActiveFocus()
                }
            }
        }

        Item {
            id: footerSlot
            objectName: "modalFooter"
            x: 32
            y: card.height - chrome.bottomPadding - height
            width: card.width - 64
            height: chrome.footer ? chrome.footer.implicitHeight : 0
            // Keys the buttons leave (Esc) go to the content, as they did in its layout.
            Keys.forwardTo: chrome.contentItem ? [chrome.contentItem] : []
        }
    }
}
