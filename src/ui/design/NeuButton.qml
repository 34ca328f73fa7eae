import QtQuick
import QtQuick.Templates as T
import Tessilor

// Tessilor's text button. Its width is the whole title plus 18 points each
// side (never truncated); give it a height (40 unless told). Space, Return
// and Enter activate it when it has the keyboard focus.
T.Button {
    id: control

    property int kind: ButtonKind.Primary

    readonly property color fillColor: kind === ButtonKind.Primary ? NeuPalette.charcoal
                                     : kind === ButtonKind.Secondary ? "white"
                                     : kind === ButtonKind.Plum ? NeuPalette.plum
                                     : "transparent"
    readonly property color textColor: kind === ButtonKind.Secondary ? NeuPalette.inkSecondary
                                     : kind === ButtonKind.Danger ? NeuPalette.danger
                                     : "white"
    readonly property color borderColor: kind === ButtonKind.Secondary ? NeuPalette.border
                                                                       : "transparent"

    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: 40
    leftPadding: 18
    rightPadding: 18
    topPadding: 0
    bottomPadding: 0
    focusPolicy: Qt.StrongFocus
    opacity: !enabled ? 0.5 : down ? 0.8 : 1.0

    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.Bold
        color: control.textColor
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: 10
        color: control.fillColor
        border.width: 1
        border.color: control.borderColor

        FocusRing { control: control }
    }
}
