import QtQuick

// A sidebar row's line icon, drawn by name: "rectangle.stack", "calendar",
// "bell", "chart.bar" or "gearshape". An unknown name draws nothing.
Canvas {
    id: icon

    property string name
    property color color: "black"

    implicitWidth: 18
    implicitHeight: 18
    onNameChanged: requestPaint()
    onColorChanged: requestPaint()

    onPaint: {
        const g = getContext("2d")
        g.reset()
        g.strokeStyle = icon.color
        g.fillStyle = icon.color
        g.lineWidth = 1.6
        g.lineJoin = "round"
        g.lineCap = "round"
        const w = width, h = height
        if (name === "rectangle.stack") {
            g.beginPath(); g.roundedRect(2, 6, w - 4, h - 8, 2.5, 2.5); g.stroke()
            g.beginPath(); g.moveTo(4, 3.5); g.lineTo(w - 4, 3.5); g.stroke()
            g.beginPath(); g.moveTo(6, 1); g.lineTo(w - 6, 1); g.stroke()
        } else if (name === "calendar") {
            g.beginPath(); g.roundedRect(2, 3, w - 4, h - 5, 2.5, 2.5); g.stroke()
            g.fillRect(2, 3, w - 4, 4)
            g.beginPath(); g.moveTo(6, 1); g.lineTo(6, 4); g.moveTo(w - 6, 1); g.lineTo(w - 6, 4); g.stroke()
        } else if (name === "bell") {
            g.beginPath()
            g.moveTo(3, h - 5)
            g.lineTo(5, h - 8)
            g.lineTo(5, 7)
            g.arc(w / 2, 7, w / 2 - 5, Math.PI, 0, false)
            g.lineTo(w - 5, h - 8)
            g.lineTo(w - 3, h - 5)
            g.closePath()
            g.stroke()
            g.beginPath(); g.arc(w / 2, h - 3, 1.8, 0, Math.PI * 2); g.fill()
        } else if (name === "chart.bar") {
            g.fillRect(2, h - 7, 3.5, 6)
            g.fillRect(w / 2 - 1.75, 5, 3.5, h - 6)
            g.fillRect(w - 5.5, 9, 3.5, h - 10)
        } else if (name === "gearshape") {
            const cx = w / 2, cy = h / 2
            g.beginPath()
            for (let i = 0; i < 8; ++i) {
                const a = i * Math.PI / 4
                g.moveTo(cx + Math.cos(a) * 5, cy + Math.sin(a) * 5)
                g.lineTo(cx + Math.cos(a) * 8, cy + Math.sin(a) * 8)
            }
            g.lineWidth = 2.6
            g.stroke()
            g.lineWidth = 1.6
            g.beginPath(); g.arc(cx, cy, 5.5, 0, Math.PI * 2); g.stroke()
            g.beginPath(); g.arc(cx, cy, 2, 0, Math.PI * 2); g.stroke()
        }
    }
}
