import QtQuick
import Tessilor

// Over a browser window whose tab the work block does not allow: which site,
// in which block, why it could not be checked, and what is allowed.
Rectangle {
    id: cover
    required property string host
    required property string blockLabel
    required property string reason
    required property bool hasReason
    required property var sites
    // Where the text goes: the whole cover, or its part clear of the timer panel.
    property rect textArea: Qt.rect(0, 0, width, height)

    radius: 12
    color: Hex.color("#ba4949", 0.92)

    Column {
        objectName: "coverText"
        width: Math.max(0, Math.min(560, cover.textArea.width - 96))
        x: cover.textArea.x + (cover.textArea.width - width) / 2
        y: cover.textArea.y + Math.max(48, (cover.textArea.height - implicitHeight) / 2)
        spacing: 14

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "NOT ALLOWED DURING THIS BLOCK"
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.75)
            font.pixelSize: 12
            font.weight: Font.Bold
            font.letterSpacing: 1.7
        }
        Text {
            objectName: "coverHeadline"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            text: cover.host + (cover.hasReason ? " could not be checked against the site list for "
                                                : " is not on the site list for ") + cover.blockLabel
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 34
            font.weight: Font.Black
        }
        Text {
            objectName: "coverReason"
            visible: cover.hasReason
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            text: cover.reason
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.85)
            font.pixelSize: 15
        }
        // The allowed sites in bold: the sentence is split into plain runs
        // so no site text is ever read as markup.
        Flow {
            width: parent.width
            layoutDirection: Qt.LeftToRight
            Text {
                text: "Switch to an allowed tab and this cover lifts on its own. "
                      + ((cover.sites || []).length > 0 ? "Allowed right now: " : "No sites are allowed in this block.")
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.85)
                font.pixelSize: 15
                wrapMode: Text.Wrap
                width: Math.min(implicitWidth, parent.width)
            }
            Repeater {
                model: cover.sites || []
                // A site longer than the line wraps where it must.
                delegate: Text {
                    required property string modelData
                    required property int index
                    objectName: "coverSite"
                    width: Math.min(implicitWidth, parent.width)
                    wrapMode: Text.WrapAnywhere
                    text: modelData + (index < (cover.sites.length - 1) ? ", " : "")
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
            }
        }
        Text {
            width: parent.width
            topPadding: 6
            horizontalAlignment: Text.AlignHCenter
            text: "Checked every second · nothing here is logged unless you skip"
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: 12
        }
    }
}
