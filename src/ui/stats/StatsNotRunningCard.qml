import QtQuick
import QtQuick.Layouts
import Tessilor

// When the application was not running, and the week's off-time blocks.
NeuCard {
    property var panels: ({})

    topPadding: 18
    bottomPadding: 18
    leftPadding: 20
    rightPadding: 20

    ColumnLayout {
        width: parent.width
        spacing: 10

        SectionLabel { text: "App not running" }
        StatsFigure { number: panels.notRunning ?? "" }
        Text {
            Layout.fillWidth: true
            text: panels.gaps ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: NeuPalette.muted
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.bottomMargin: 2
            height: 1
            color: NeuPalette.ruleLight
        }
        SectionLabel { text: "Off-time blocks" }
        StatsFigure {
            number: panels.offTime ?? ""
            word: panels.offTimeAcross ?? ""
        }
    }
}
