import QtQuick
import QtQuick.Window
import Tessilor

// The window of the reason prompt, just large enough for its card.
Window {
    id: window

    required property ReasonPrompt prompter
    required property string title
    required property string prompt
    required property string confirmLabel
    required property bool opaque

    readonly property alias view: view

    width: view.implicitWidth + 80
    height: view.implicitHeight + 80
    color: opaque ? SessionPalette.plum : "transparent"
    flags: Qt.FramelessWindowHint

    ReasonPromptView {
        id: view
        x: 40
        y: 40
        width: implicitWidth
        height: implicitHeight
        title: window.title
        prompt: window.prompt
        confirmLabel: window.confirmLabel
        onConfirmed: (reason) => window.prompter.confirm(reason)
        onCancelled: window.prompter.dismiss()
    }
}
