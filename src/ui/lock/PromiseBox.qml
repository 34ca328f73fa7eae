import QtQuick
import QtQuick.Layouts
import Tessilor

// What a right answer buys (its clock time in bold) and what a miss costs.
Rectangle {
    id: box

    required property var session
    // Read again whenever the ladder or the first answer changes.
    readonly property string promise: {
        if (!session)
            return ""
        session.tier
        session.firstQuestionPending
        return LockCard.promise(session)
    }
    readonly property var parts: LockCard.promiseParts(promise)
    readonly property string missLine: {
        if (!session)
            return ""
        session.tier
        session.firstQuestionPending
        session.phase
        return LockCard.missLine(session)
    }

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: NeuPalette.plumTint

    RowLayout {
        id: row
        x: 16
        y: 12
        width: box.width - 32
        spacing: 0

        // Three runs in one flow, so the promise wraps as one sentence.
        Text {
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            text: box.parts.length === 3
                  ? LockCard.escaped(box.parts[0]) + "<b>" + LockCard.escaped(box.parts[1])
                    + "</b>" + LockCard.escaped(box.parts[2])
                  : LockCard.escaped(box.promise)
            font.pixelSize: 13
            color: NeuPalette.plumDeep
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 16 }
        Text {
            objectName: "missLine"
            Layout.maximumWidth: box.width * 0.45
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            text: box.missLine
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: NeuPalette.muted
        }
    }
}
