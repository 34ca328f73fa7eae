import QtQuick
import QtQuick.Layouts
import Tessilor

// A category with its upcoming reminders and the three latest past ones.
// The group of reminders without a category has no "+ Add" and no pencil.
NeuCard {
    id: card

    required property var category
    signal addRequested(string categoryId)
    signal editCategoryRequested(string categoryId)
    signal editReminderRequested(string reminderId)

    topPadding: 18
    bottomPadding: 18
    leftPadding: 20
    rightPadding: 20

    // The rows' date and due columns are as wide as the card's widest texts,
    // and the badge column is there only when a row of the card is on locks:
    // the titles keep the rest.
    readonly property var shownRows: card.category.upcoming.concat(card.category.past)
    readonly property real dateWidth: widest(dateMetrics, "dateText")
    readonly property real dueWidth: widest(dueMetrics, "dueLabel")
    readonly property bool badgeColumn: shownRows.some((r) => r.onLocks === true)

    // Room for a glyph's overhang past its advance.
    function widest(metrics, field) {
        let most = 0
        for (let i = 0; i < shownRows.length; ++i)
            most = Math.max(most, metrics.advanceWidth(shownRows[i][field]))
        return Math.ceil(most + 3)
    }

    FontMetrics { id: dateMetrics; font.pixelSize: 13 }
    FontMetrics { id: dueMetrics; font.pixelSize: 13; font.weight: Font.Bold }

    contentItem: ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Rectangle {
                width: 12
                height: 12
                radius: 6
                color: Hex.color(card.category.color)
            }
            Text {
                text: card.category.shortName
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.Black
                color: NeuPalette.ink
                maximumLineCount: 1
            }
            ElidedText {
                objectName: "categoryName"
                Layout.fillWidth: true
                text: card.category.name
                font.pixelSize: 14
                color: NeuPalette.muted
            }
            Text {
                text: card.category.upcomingCount + " upcoming"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: NeuPalette.faint
                maximumLineCount: 1
            }
            ReminderTextButton {
                objectName: "addIn_" + card.category.id
                visible: !card.category.uncategorised
                text: "+ Add"
                Accessible.name: "Add a reminder to " + card.category.shortName
                onClicked: card.addRequested(card.category.id)
            }
            ReminderTextButton {
                objectName: "editCategory_" + card.category.id
                visible: !card.category.uncategorised
                text: "\u270E"
                color: NeuPalette.faint
                Accessible.name: "Edit " + card.category.shortName
                onClicked: card.editCategoryRequested(card.category.id)
            }
        }

        Column {
            Layout.fillWidth: true
            spacing: 10
            visible: children.length > 1
            Repeater {
                model: card.category.upcoming
                ReminderRow {
                    required property var modelData
                    width: parent.width
                    reminder: modelData
                    dateWidth: card.dateWidth
                    dueWidth: card.dueWidth
                    badgeColumn: card.badgeColumn
                    onEditRequested: (id) => card.editReminderRequested(id)
                }
            }
        }

        Text {
            visible: card.category.pastCount > 0
            Layout.topMargin: 4
            text: card.category.pastCount + " past"
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Bold
            font.letterSpacing: 1.2
            font.capitalization: Font.AllUppercase
            color: NeuPalette.faint
        }
        Column {
            Layout.fillWidth: true
            spacing: 10
            visible: children.length > 1
            Repeater {
                model: card.category.past
                ReminderRow {
                    required property var modelData
                    width: parent.width
                    opacity: 0.55
                    reminder: modelData
                    dateWidth: card.dateWidth
                    dueWidth: card.dueWidth
                    badgeColumn: card.badgeColumn
                    onEditRequested: (id) => card.editReminderRequested(id)
                }
            }
        }
    }
}
