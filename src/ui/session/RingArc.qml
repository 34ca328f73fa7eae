import QtQuick

// A circle's outline (the track) with an arc over it from the top, clockwise,
// for `progress` of the full turn.
Canvas {
    id: ring
    property real progress: 0
    property real lineWidth: 4
    property color trackColour: Qt.rgba(1, 1, 1, 0.25)
    property color arcColour: "white"

    onProgressChanged: requestPaint()
    onTrackColourChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const r = Math.min(width, height) / 2 - lineWidth / 2
        const cx = width / 2
        const cy = height / 2
        ctx.lineWidth = lineWidth
        ctx.strokeStyle = trackColour
        ctx.beginPath()
        ctx.arc(cx, cy, r, 0, 2 * Math.PI)
        ctx.stroke()
        if (progress <= 0)
            return
        ctx.strokeStyle = arcColour
        ctx.lineCap = "round"
        ctx.beginPath()
        ctx.arc(cx, cy, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * Math.min(progress, 1))
        ctx.stroke()
    }
}
