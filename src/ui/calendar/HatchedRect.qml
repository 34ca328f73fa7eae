import QtQuick
import Tessilor

// Diagonal plum stripes, 8 wide and 8 apart, clipped to a rounded frame: a
// rest day in Sabbath mode.
Canvas {
    id: hatch
    objectName: "hatch"

    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        const w = width
        const h = height
        ctx.reset()
        ctx.save()
        const r = Math.min(10, w / 2, h / 2)
        ctx.beginPath()
        ctx.roundedRect(0, 0, w, h, r, r)
        ctx.clip()
        ctx.fillStyle = Hex.color("#5B3A6E", 0.06)
        for (let x = -h; x < w + h; x += 16) {
            ctx.beginPath()
            ctx.moveTo(x, 0)
            ctx.lineTo(x + 8, 0)
            ctx.lineTo(x + h + 8, h)
            ctx.lineTo(x + h, h)
            ctx.closePath()
            ctx.fill()
        }
        ctx.restore()
    }
}
