import QtQuick
import QtQuick.Layouts
import Tessilor

// Sessions completed, expired and overridden.
NeuCard {
    property var panels: ({})

    topPadding: 18
    bottomPadding: 18
    leftPadding: 20
    rightPadding: 20

    ColumnLayout {
        width: parent.width
        spacing: 10

        SectionLabel { text: "Sessions" }
        Flow {
            Layout.fillWidth: true
            spacing: 18
            StatsFigure { number: String(panels.sessionsDone ?? 0); color: NeuPalette.success; word: "completed" }
            StatsFigure { number: String(panels.expiredSessions ?? 0); color: NeuPalette.danger; word: "expired" }
            StatsFigure { number: String(panels.overriddenSessions ?? 0); color: NeuPalette.warning; word: "overridden" }
        }
    }
}
