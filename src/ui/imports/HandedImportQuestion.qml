import QtQuick
import Tessilor

// Asks, over an import under way, whether a file of the same kind handed
// over meanwhile takes its place. A tap beside the card answers nothing: the
// file waits for one of the two buttons.
ModalOverlay {
    id: question

    property HandedImport handed

    visible: handed !== null && handed.asking
    cardWidth: 480

    content: Component {
        FocusScope {
            focus: true
            implicitHeight: layout.implicitHeight

            Column {
                id: layout
                width: parent.width
                spacing: 14

                Text {
                    objectName: "handedTitle"
                    width: parent.width
                    text: question.handed ? question.handed.title : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 17
                    font.weight: Font.Bold
                    color: NeuPalette.ink
                }
                Text {
                    width: parent.width
                    text: "Load it in place of the import under way? What you checked or changed here is not kept."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    lineHeight: 1.2
                    color: NeuPalette.inkSecondary
                }
                Flow {
                    width: parent.width
                    spacing: 12
                    layoutDirection: Qt.RightToLeft

                    NeuButton {
                        objectName: "handedLoad"
                        text: "Load the new file"
                        kind: ButtonKind.Plum
                        focus: true
                        onClicked: question.handed.load()
                    }
                    NeuButton {
                        objectName: "handedKeep"
                        text: "Keep this import"
                        kind: ButtonKind.Secondary
                        onClicked: question.handed.keep()
                    }
                }
            }
        }
    }
}
