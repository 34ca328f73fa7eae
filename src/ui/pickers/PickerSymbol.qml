import QtQuick
import Tessilor

// The few line symbols the pickers draw ("calendar", "clock", "chevron.left",
// "chevron.right", "chevron.down", "checkmark"), sized like a glyph of
// `pointSize` and stroked in `color`.
Canvas {
    id: symbol

    property string name
    property color color: "black"
    property real pointSize: 12
    property real lineWidth: Math.max(1.25, pointSize / 7)

    implicitWidth: Math.ceil(pointSize * 1.1)
    implicitHeight: Math.ceil(pointSize * 1.1)

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onLineWidthChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    function line(ctx, points) {
        ctx.beginPath()
        ctx.moveTo(points[0][0], points[0][1])
        for (let i = 1; i < points.length; ++i)
            ctx.lineTo(points[i][0], points[i][1])
        ctx.stroke()
    }

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const s = Math.min(width, height)
        const w = lineWidth
        ctx.translate((width - s) / 2, (height - s) / 2)
        ctx.strokeStyle = symbol.color
        ctx.fillStyle = symbol.color
        ctx.lineWidth = w
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        switch (name) {
        case "chevron.left":
            line(ctx, [[s * 0.64, s * 0.16], [s * 0.32, s * 0.5], [s * 0.64, s * 0.84]])
            break
        case "chevron.right":
            line(ctx, [[s * 0.36, s * 0.16], [s * 0.68, s * 0.5], [s * 0.36, s * 0.84]])
            break
        case "chevron.down":
            line(ctx, [[s * 0.16, s * 0.36], [s * 0.5, s * 0.68], [s * 0.84, s * 0.36]])
            break
        case "checkmark":
            line(ctx, [[s * 0.14, s * 0.54], [s * 0.4, s * 0.8], [s * 0.88, s * 0.2]])
            break
        case "clock": {
            const r = s / 2 - w / 2
            ctx.beginPath()
            ctx.arc(s / 2, s / 2, r, 0, Math.PI * 2)
            ctx.stroke()
            line(ctx, [[s / 2, s * 0.24], [s / 2, s / 2], [s * 0.7, s * 0.62]])
            break
        }
        case "calendar": {
            const top = s * 0.14
            ctx.beginPath()
            ctx.roundedRect(w / 2, top, s - w, s - top - w / 2, s * 0.14, s * 0.14)
            ctx.stroke()
            ctx.fillRect(w / 2, top, s - w, s * 0.2)
            line(ctx, [[s * 0.3, 0.5], [s * 0.3, s * 0.24]])
            line(ctx, [[s * 0.7, 0.5], [s * 0.7, s * 0.24]])
            const dot = Math.max(1, s * 0.1)
            for (let row = 0; row < 2; ++row)
                for (let col = 0; col < 3; ++col)
                    ctx.fillRect(s * (0.24 + col * 0.21), s * (0.52 + row * 0.2), dot, dot)
            break
        }
        }
    }
}
