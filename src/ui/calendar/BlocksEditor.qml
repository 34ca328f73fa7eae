import QtQuick
import QtQuick.Layouts
import Tessilor

// The session's blocks in running order: a summary row each, dragged to
// reorder, the open one with its form under it, and buttons to add more.
Column {
    id: list

    property SessionEditorModel model
    readonly property var rows: model ? model.blockRows : []
    readonly property alias dragArea: dragArea

    // The label and activity slots are as wide as the longest of any row, up
    // to 150 and 80: in a narrow sheet the allowance keeps the room they leave.
    readonly property real labelSlot: widest(labelMetrics, "label", 150)
    readonly property real activitySlot: widest(textMetrics, "activity", 80)
    function widest(metrics, field, cap) {
        let width = 0
        for (const row of rows)
            width = Math.max(width, Math.ceil(metrics.advanceWidth(row[field] ?? "")))
        return Math.min(width, cap)
    }
    FontMetrics {
        id: labelMetrics
        font.pixelSize: 13
        font.weight: Font.Bold
    }
    FontMetrics {
        id: textMetrics
        font.pixelSize: 13
    }

    spacing: 10

    RowLayout {
        width: list.width
        SectionLabel { text: "Blocks · drag to reorder" }
        Item { Layout.fillWidth: true }
        Row {
            spacing: 4
            TextLinkButton {
                objectName: "addWork"
                text: "+ Work block"
                onClicked: list.model.addWorkBlock()
            }
            Text {
                text: "·"
                font.pixelSize: 13
                font.weight: Font.Bold
                color: NeuPalette.plum
            }
            TextLinkButton {
                objectName: "addRest"
                text: "+ Rest"
                onClicked: list.model.addRestBlock()
            }
        }
    }

    Item {
        width: list.width
        height: rowsColumn.height

        // Under the rows, so their buttons and fields keep their own clicks.
        // Every drag ends at the release, on a row or anywhere else.
        MouseArea {
            id: dragArea
            objectName: "dragArea"
            anchors.fill: rowsColumn
            preventStealing: true // the sheet's scrolling must not take the drag
            property real pressY: 0
            property bool dragged: false
            cursorShape: dragged ? Qt.ClosedHandCursor : Qt.ArrowCursor

            function rowAt(y) {
                const item = rowsColumn.childAt(width / 2, y)
                return item && item.position !== undefined ? item.position : -1
            }
            onPressed: (mouse) => {
                pressY = mouse.y
                dragged = false
            }
            onPositionChanged: (mouse) => {
                if (!dragged && Math.abs(mouse.y - pressY) >= 4) {
                    const from = rowAt(pressY)
                    if (from < 0)
                        return
                    dragged = true
                    list.model.beginDrag(from)
                }
                if (dragged) {
                    const over = rowAt(mouse.y)
                    if (over >= 0)
                        list.model.dragEnter(over)
                }
            }
            onReleased: (mouse) => {
                if (dragged && rowAt(mouse.y) >= 0)
                    list.model.dropOnRow()
                list.model.endDrag()
                dragged = false
            }
            onCanceled: {
                list.model.endDrag()
                dragged = false
            }
        }

        Column {
            id: rowsColumn
            width: parent.width
            spacing: 10

            Repeater {
                model: list.rows.length

                Column {
                    id: entry
                    readonly property int position: index
                    readonly property var row: list.rows[index] ?? ({})
                    readonly property bool open: list.model && list.model.editingBlock === index
                    width: rowsColumn.width
                    spacing: 6

                    Rectangle {
                        objectName: "blockRow"
                        width: parent.width
                        height: summary.implicitHeight + 16
                        radius: 10
                        color: entry.row.isWork ? "white" : "#F7F8FA"
                        opacity: entry.row.isWork ? 1 : 0.7
                        border.width: list.model && list.model.dragging === index ? 1 : 0
                        border.color: NeuPalette.plum

                        RowLayout {
                            id: summary
                            x: 10
                            width: parent.width - 20
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            Text {
                                text: "≡"
                                font.pixelSize: 13
                                font.weight: Font.Bold
                                color: NeuPalette.faint
                                horizontalAlignment: Text.AlignHCenter
                                Layout.preferredWidth: 20
                            }
                            SummaryText {
                                text: entry.row.label ?? ""
                                font.weight: Font.Bold
                                Layout.preferredWidth: list.labelSlot
                            }
                            SummaryText {
                                visible: list.activitySlot > 0
                                text: entry.row.activity ?? ""
                                color: NeuPalette.muted
                                Layout.preferredWidth: list.activitySlot
                            }
                            SummaryText {
                                text: entry.row.duration ?? ""
                                color: NeuPalette.inkSecondary
                                elide: Text.ElideNone
                                Layout.preferredWidth: 60
                            }
                            SummaryText {
                                objectName: "blockAllowance"
                                text: entry.row.allowance ?? ""
                                color: NeuPalette.faint
                                Layout.fillWidth: true
                            }
                            TextLinkButton {
                                objectName: "openBlock"
                                text: "✎"
                                color: NeuPalette.faint
                                pixelSize: 12
                                Accessible.name: "Edit block " + (entry.row.label ?? "")
                                Layout.preferredWidth: 24
                                onClicked: list.model.toggleBlock(entry.position)
                            }
                        }
                    }
                    Loader {
                        active: entry.open
                        visible: active
                        width: parent.width
                        sourceComponent: BlockRowEditor {
                            model: list.model
                            position: entry.position
                            row: entry.row
                        }
                    }
                }
            }
        }
    }

    Text {
        text: "Each work block lists its allowed sites and apps. Empty means the screen is fully covered."
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: NeuPalette.muted
        wrapMode: Text.Wrap
        topPadding: 4
        width: list.width
    }
}
