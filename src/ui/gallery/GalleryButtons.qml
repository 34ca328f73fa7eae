import QtQuick
import Tessilor

GallerySection {
    id: section
    title: "Buttons"

    property int clicks: 0

    Row {
        spacing: 14
        NeuButton { text: "Primary"; kind: ButtonKind.Primary; onClicked: section.clicks++ }
        NeuButton { text: "Secondary"; kind: ButtonKind.Secondary; onClicked: section.clicks++ }
        NeuButton { text: "Plum"; kind: ButtonKind.Plum; onClicked: section.clicks++ }
        NeuButton { text: "Danger"; kind: ButtonKind.Danger; onClicked: section.clicks++ }
        NeuButton { text: "Disabled"; kind: ButtonKind.Primary; enabled: false }
        NeuButton { text: "Short"; kind: ButtonKind.Secondary; height: 32; anchors.verticalCenter: parent.verticalCenter }
    }
    NeuButton {
        text: "A long title widens the button instead of being cut short"
        kind: ButtonKind.Secondary
    }
    Row {
        spacing: 24
        HoldToConfirmButton { title: "Reset stats"; seconds: 5 }
        HoldToConfirmButton {
            id: held
            title: "Reset stats"
            seconds: 5
            clock: FakeClockSource { id: stillClock }
            // Frozen half way through a hold, to show the ring and countdown.
            Component.onCompleted: {
                begin()
                stillClock.advance(2500)
            }
        }
        GalleryCaption { text: "Pressed " + section.clicks + " times"; anchors.verticalCenter: parent.verticalCenter }
    }
}
