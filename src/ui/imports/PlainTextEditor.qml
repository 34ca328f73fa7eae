import QtQuick
import QtQuick.Controls.Basic
import Tessilor

// A plain text editor for long JSON: monospaced, no rich text, no predictive
// text, wrapping at its edge and scrolling vertically. `text` shows what it
// is bound to; every edit is reported with `edited(text)` for the owner to
// store. A file dropped on it reports `fileDropped(url)` instead of inserting
// its path; dropped text is inserted where it lands.
Item {
    id: editor

    property string text
    readonly property alias textArea: area
    signal edited(string text)
    signal fileDropped(url url)

    ScrollView {
        id: scroll
        anchors.fill: parent
        ScrollBar.vertical.policy: ScrollBar.AsNeeded
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        TextArea {
            id: area
            objectName: "editorArea"
            text: editor.text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAnywhere
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            selectByMouse: true
            persistentSelection: true
            font.family: "monospace"
            font.pixelSize: 11
            color: Hex.color("#374151")
            selectionColor: NeuPalette.plumLine
            selectedTextColor: NeuPalette.ink
            padding: 0
            background: null
            // Tab moves on to the next control; JSON needs no tab characters.
            Keys.onTabPressed: (event) => {
                area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
            }
            Keys.onBacktabPressed: (event) => {
                area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                event.accepted = true
            }
            onTextChanged: if (text !== editor.text) editor.edited(text)
        }
    }

    DropArea {
        anchors.fill: parent
        onEntered: (drag) => { drag.accepted = drag.hasUrls || drag.hasText }
        onDropped: (drop) => {
            if (drop.hasUrls) {
                for (let i = 0; i < drop.urls.length; ++i) {
                    const url = drop.urls[i].toString()
                    if (url.startsWith("file:")) {
                        editor.fileDropped(drop.urls[i])
                        drop.acceptProposedAction()
                        return
                    }
                }
                drop.accepted = false
            } else if (drop.hasText) {
                const at = area.positionAt(drop.x - area.x, drop.y - area.y + scroll.contentItem.contentY)
                area.insert(at, drop.text)
                drop.acceptProposedAction()
            } else {
                drop.accepted = false
            }
        }
    }
}
