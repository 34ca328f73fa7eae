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
    // No tab of this browser can be read: switching tabs lifts nothing.
    property bool everyTab: false
    required property var sites
    // The tab could not be read because the desktop's accessibility is off:
    // the cover offers to turn it on.
    property bool offersTurnOn: false
    signal turnOnAsked()
    // A low or narrow area (beside or above the timer panel) takes smaller
    // gaps first, so that less has to be shrunk.
    readonly property bool compact: textArea.height < 400 || textArea.width < 400
    // The headline is what the cover says: it keeps at least this share of
    // its size. Where the whole column would shrink it further, the smaller
    // words below it give way first, down to the same share of theirs.
    readonly property real headlineShare: 0.7
    property real smallWords: 1
    function fitSmallWords() {
        const column = coverText
        if (column.scale < headlineShare - 0.005 && smallWords > headlineShare + 0.001)
            smallWords = Math.max(headlineShare, smallWords - 0.05)
    }
    onTextAreaChanged: smallWords = 1
    onTextColumnChanged: smallWords = 1
    // Where the words go, margins taken off: the cover less its edges, or the
    // part of it clear of the timer panel. Too small for them, they shrink.
    property rect textArea: Qt.rect(48, 48, Math.max(0, width - 96), Math.max(0, height - 96))
    // How wide the column is laid out before it is scaled into the area:
    // wider in a low band, narrower in a strip, so the words shrink least.
    property real textColumn: Math.min(560, Math.max(200, textArea.width))

    radius: 12
    color: Hex.color("#ba4949", 0.92)

    Column {
        id: coverText
        objectName: "coverText"
        // Scaled down to the area where it does not fit whole.
        width: cover.textColumn
        scale: implicitHeight > 0 ? Math.min(1, cover.textArea.width / width,
                                             cover.textArea.height / implicitHeight) : 1
        onScaleChanged: Qt.callLater(cover.fitSmallWords)
        transformOrigin: Item.TopLeft
        x: cover.textArea.x + (cover.textArea.width - width * scale) / 2
        y: cover.textArea.y + (cover.textArea.height - implicitHeight * scale) / 2
        spacing: cover.compact ? 8 : 14

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "NOT ALLOWED DURING THIS BLOCK"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Qt.rgba(1, 1, 1, 0.75)
            font.pixelSize: 12 * cover.smallWords
            font.weight: Font.Bold
            font.letterSpacing: 1.7 * cover.smallWords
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
            font.pixelSize: 15 * cover.smallWords
        }
        Column {
            objectName: "coverTurnOn"
            visible: cover.offersTurnOn
            width: parent.width
            spacing: 8
            Rectangle {
                objectName: "coverTurnOnButton"
                x: (parent.width - width) / 2
                width: turnOnText.implicitWidth + 40 * cover.smallWords
                height: 40 * cover.smallWords
                radius: 10
                color: turnOnTap.pressed ? Qt.rgba(1, 1, 1, 0.8) : "white"
                Text {
                    id: turnOnText
                    anchors.centerIn: parent
                    text: "Turn on reading of browser tabs"
                    textFormat: Text.PlainText
                    color: "#ba4949"
                    font.pixelSize: 15 * cover.smallWords
                    font.weight: Font.Bold
                }
                TapHandler {
                    id: turnOnTap
                    onTapped: cover.turnOnAsked()
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "This turns on the desktop's accessibility setting, for every application "
                      + "and after you log out. Settings \u203A System turns it off again."
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.75)
                font.pixelSize: 12 * cover.smallWords
            }
        }
        // The allowed sites in bold: the sentence is split into plain runs
        // so no site text is ever read as markup.
        Flow {
            width: parent.width
            layoutDirection: Qt.LeftToRight
            Text {
                id: lead
                objectName: "coverLead"
                // Its unwrapped width from a measure of its own: a wrapped
                // text's own implicit width follows its width.
                readonly property TextMetrics natural: TextMetrics {
                    font: lead.font
                    text: lead.text
                }
                text: (cover.everyTab ? "Until then no tab of this browser can be checked, so this cover stays. "
                                      : "Switch to an allowed tab and this cover lifts on its own. ")
                      + ((cover.sites || []).length > 0 ? "Allowed right now: " : "No sites are allowed in this block.")
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.85)
                font.pixelSize: 15 * cover.smallWords
                wrapMode: Text.Wrap
                width: Math.min(Math.ceil(natural.advanceWidth) + 1, parent.width)
            }
            Repeater {
                model: cover.sites || []
                // A site longer than the line wraps where it must.
                delegate: Text {
                    id: site
                    required property string modelData
                    required property int index
                    readonly property TextMetrics natural: TextMetrics {
                        font: site.font
                        text: site.text
                    }
                    objectName: "coverSite"
                    width: Math.min(Math.ceil(natural.advanceWidth) + 1, parent.width)
                    wrapMode: Text.WrapAnywhere
                    text: modelData + (index < (cover.sites.length - 1) ? ", " : "")
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.85)
                    font.pixelSize: 15 * cover.smallWords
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
            wrapMode: Text.Wrap
            color: Qt.rgba(1, 1, 1, 0.6)
            font.pixelSize: 12 * cover.smallWords
        }
    }
}
