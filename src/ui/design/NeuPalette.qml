pragma Singleton
import QtQuick
import Tessilor

// The named colours every screen draws with, each read once from its hex text.
QtObject {
    readonly property color base: Hex.color("#EEF0F4")          // page background, wells
    readonly property color card: Hex.color("#F3F4F7")          // raised surfaces
    readonly property color ink: Hex.color("#1C1C1E")           // primary text
    readonly property color inkStrong: Hex.color("#111827")     // selected sidebar entry
    readonly property color inkSecondary: Hex.color("#374151")  // secondary strong text
    readonly property color muted: Hex.color("#6B7280")         // captions, details
    readonly property color faint: Hex.color("#9CA3AF")         // placeholders, disabled
    readonly property color label: Hex.color("#8A8F9C")         // section labels
    readonly property color rule: Hex.color("#E3E6EC")          // hairlines
    readonly property color ruleLight: Hex.color("#E8EAEF")     // rules under setting rows
    readonly property color border: Hex.color("#E2E5EA")        // control borders
    readonly property color charcoal: Hex.color("#2D2D2F")      // dark fills
    readonly property color plum: Hex.color("#5B3A6E")          // accent
    readonly property color plumTint: Hex.color("#F7F5F9")
    readonly property color plumLine: Hex.color("#E9E3EE")
    readonly property color plumDeep: Hex.color("#3F2650")
    readonly property color danger: Hex.color("#BA4949")
    readonly property color dangerDeep: Hex.color("#7F1D1D")
    readonly property color dangerTint: Hex.color("#FDF3F3")
    readonly property color dangerLine: Hex.color("#F3D6D6")
    readonly property color success: Hex.color("#16A34A")
    readonly property color warning: Hex.color("#B07A2A")
    readonly property color inactive: Hex.color("#D9DCE3")
}
