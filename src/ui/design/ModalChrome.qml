import QtQuick
import Tessilor

// A modal card over a dimmed backdrop, filling the space it is given. The
// card is `cardWidth` wide (at most the space less 64), centred when it fits
// and scrolled, without indicator, when it is taller than the space. A tap on
// the backdrop emits dismissRequested(); closing is the caller's.
Item {
    id: chrome
    objectName: "modalChrome"

    property real cardWidth: 480
    property Component content
    signal dismissRequested()

    readonly property real shownWidth: Math.max(0, Math.min(cardWidth, width - 64))
    readonly property Item card: card
    readonly property Item contentItem: contentLoader.item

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

    Flickable {
        id: column
        width: chrome.shownWidth
        height: Math.min(contentHeight, chrome.height)
        anchors.centerIn: parent
        contentWidth: width
        contentHeight: card.height + 64
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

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
            y: 32
            width: column.width
            height: contentLoader.height + 28 + 30
            radius: 18
            color: NeuPalette.card

            // Clicks on the card never reach the backdrop.
            MouseArea { anchors.fill: parent }

            Loader {
                id: contentLoader
                x: 32
                y: 28
                sourceComponent: chrome.content
                // The keyboard moves into the card: Tab goes on from here.
                onLoaded: {
                    item.width = Qt.binding(() => card.width - 64)
                    forceActiveFocus()
                }
            }
        }
    }
}
