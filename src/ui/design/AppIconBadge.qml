import QtQuick

// Tessilor's mark, stretched to a square of `size` points.
Image {
    property real size: 64

    width: size
    height: size
    visible: size > 0
    source: Qt.resolvedUrl("AppMark.png")
    fillMode: Image.Stretch
    smooth: true
    mipmap: true
    sourceSize: Qt.size(256, 256)
}
