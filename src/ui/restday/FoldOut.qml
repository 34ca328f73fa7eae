import QtQuick

// A panel that unfolds to its content's height and folds away again, fading
// with it, over `duration` ms with an ease-out. Its one child is the panel
// (give it width: parent.width). Nothing runs once it has settled.
Item {
    id: fold

    property bool open: false
    property int duration: 200
    default property alias content: holder.data
    // 0 folded … 1 unfolded.
    property real progress: open ? 1 : 0
    readonly property bool moving: motion.running
    readonly property Item body: holder.children.length > 0 ? holder.children[0] : null

    Behavior on progress {
        NumberAnimation {
            id: motion
            duration: fold.duration
            easing.type: Easing.OutQuad
        }
    }

    // Shown from the moment it opens, so focus can go in at once.
    visible: open || progress > 0
    implicitHeight: body ? body.implicitHeight * progress : 0
    opacity: progress
    clip: progress < 1

    Item {
        id: holder
        width: fold.width
        height: fold.body ? fold.body.implicitHeight : 0
    }
}
