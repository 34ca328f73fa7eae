import QtQuick
import QtTest
import Tessilor

TestCase {
    id: testCase
    name: "FlowLayout"
    when: windowShown
    visible: true
    width: 400
    height: 300

    Component {
        id: flowComponent
        FlowLayout {
            id: flow
            property var sizes: []
            Repeater {
                model: flow.sizes
                Rectangle {
                    required property var modelData
                    objectName: "box"
                    width: modelData[0]
                    height: modelData[1]
                }
            }
        }
    }

    // Items of the given [width, height] in a flow of the given width (none:
    // as wide as it wants); their top-left corners and the flow's height.
    function laidOut(sizes, width) {
        const properties = { sizes: sizes }
        if (width !== undefined)
            properties.width = width
        const flow = createTemporaryObject(flowComponent, testCase, properties)
        waitForItemPolished(flow)
        const corners = []
        for (let i = 0; i < flow.children.length; ++i) {
            const child = flow.children[i]
            if (child.objectName === "box")
                corners.push([child.x, child.y, child.width])
        }
        return { corners: corners, height: flow.implicitHeight, width: flow.width }
    }

    function test_wrapping_data() {
        return [
            { tag: "ending exactly at the edge stays on the line", width: 136,
              sizes: [[40, 20], [40, 20], [40, 20]],
              corners: [[0, 0, 40], [48, 0, 40], [96, 0, 40]], height: 20 },
            { tag: "one point short wraps the last item 8 below the line", width: 135,
              sizes: [[40, 20], [40, 20], [40, 20]],
              corners: [[0, 0, 40], [48, 0, 40], [0, 28, 40]], height: 48 },
            { tag: "an item wider than the flow gets its own line, unshrunk", width: 100,
              sizes: [[30, 10], [150, 20], [30, 10]],
              corners: [[0, 0, 30], [0, 18, 150], [0, 46, 30]], height: 56 },
            { tag: "a line is as high as its tallest item", width: 100,
              sizes: [[40, 10], [40, 30], [40, 10]],
              corners: [[0, 0, 40], [48, 0, 40], [0, 38, 40]], height: 48 },
            { tag: "without a width everything is one line", width: undefined,
              sizes: [[40, 20], [40, 20], [40, 20]],
              corners: [[0, 0, 40], [48, 0, 40], [96, 0, 40]], height: 20, flowWidth: 136 },
        ]
    }

    function test_wrapping(data) {
        const result = laidOut(data.sizes, data.width)
        compare(result.corners, data.corners)
        compare(result.height, data.height)
        if (data.flowWidth !== undefined)
            compare(result.width, data.flowWidth)
    }
}
