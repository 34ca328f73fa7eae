import QtQuick
import Tessilor

// The top rung's sweep of blues with five sparkles, one sweep every 2.4 s.
// The gradient is twice the shape's width and slides from left to right; it
// is drawn as moving stops, so the shape's rounded corners hold with every
// renderer.
Rectangle {
    id: shimmer

    property real t: Date.now() / 1000
    readonly property real p: (t / 2.4) - Math.floor(t / 2.4)
    readonly property var colours: QuizPalette.shimmer
    readonly property var stops: stopsAt(p)

    // The stops that fall on the shape, with the colours at both edges.
    function stopsAt(p) {
        function colourAt(x) {
            const f = (x - (2 * p - 1)) * 2  // 0…4 across the gradient
            if (f <= 0)
                return colours[0]
            if (f >= 4)
                return colours[4]
            const i = Math.floor(f)
            const a = colours[i]
            const b = colours[Math.min(i + 1, 4)]
            const k = f - i
            return Qt.rgba(a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, 1)
        }
        const list = [{ position: 0, colour: colourAt(0) }]
        for (let i = 0; i < 5; ++i) {
            const x = (2 * p - 1) + i / 2
            if (x > 0 && x < 1)
                list.push({ position: x, colour: colours[i] })
        }
        list.push({ position: 1, colour: colourAt(1) })
        while (list.length < 6)
            list.push(list[list.length - 1])
        return list
    }

    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: shimmer.stops[0].position; color: shimmer.stops[0].colour }
        GradientStop { position: shimmer.stops[1].position; color: shimmer.stops[1].colour }
        GradientStop { position: shimmer.stops[2].position; color: shimmer.stops[2].colour }
        GradientStop { position: shimmer.stops[3].position; color: shimmer.stops[3].colour }
        GradientStop { position: shimmer.stops[4].position; color: shimmer.stops[4].colour }
        GradientStop { position: shimmer.stops[5].position; color: shimmer.stops[5].colour }
    }

    Timer {
        running: shimmer.visible
        repeat: true
        interval: 33
        onTriggered: shimmer.t = Date.now() / 1000
    }

    Repeater {
        model: 5
        Rectangle {
            required property int index
            width: 3
            height: 3
            radius: 1.5
            color: "white"
            x: (0.12 + 0.19 * index) * shimmer.width - 1.5
            y: (index % 2 === 0 ? 0.30 : 0.68) * shimmer.height - 1.5
            opacity: 0.9 * Math.max(0, Math.sin(2.1 * shimmer.t + 1.3 * index))
        }
    }
}
