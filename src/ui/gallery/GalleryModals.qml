import QtQuick
import Tessilor

GallerySection {
    id: section
    title: "Modals"

    property bool open: false

    Component {
        id: editorCard
        Column {
            spacing: 16
            ModalHeader {
                width: parent.width
                title: "Edit session"
                NeuButton { text: "Done"; kind: ButtonKind.Primary; height: 32; onClicked: section.open = false }
            }
            Text {
                width: parent.width
                text: "The window behind is dimmed and blurred. A click outside the card closes it."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: NeuPalette.inkSecondary
            }
            NeuTextField { width: parent.width; placeholderText: "Title" }
        }
    }

    NeuButton {
        text: "Show a modal"
        kind: ButtonKind.Plum
        onClicked: section.open = true
    }

    ModalOverlay {
        visible: section.open
        cardWidth: 480
        content: editorCard
        onDismissRequested: section.open = false
    }

    // The same card as a snapshot rendering draws it: in place.
    Item {
        width: 640
        height: 300
        ViewEnvironment.isSnapshot: true

        ModalOverlay {
            anchors.fill: parent
            cardWidth: 420
            content: editorCard
        }
    }
}
