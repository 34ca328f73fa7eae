import QtQuick
import QtQuick.Layouts
import Tessilor

// The review table of the reminders import: one row per reminder of the
// checked file, a click opens a row for editing; rows and categories can be
// added. Everything it shows and changes is the review model's.
NeuCard {
    id: table

    property RemindersImportModel model
    signal back()
    signal commit()

    component Heading: Text {
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.bold: true
        font.letterSpacing: 1.1
        font.capitalization: Font.AllUppercase
        color: NeuPalette.label
        elide: Text.ElideRight
    }

    readonly property var kinds: ["quiz", "exam", "paper", "reading", "other"]
    // The columns beside the title are as wide as their widest text, a
    // heading's or a cell's (the category at most 90: a longer short name is
    // cut and shows whole on hover); the title takes the rest of the row.
    readonly property var shownRows: model ? model.rows : []
    readonly property real categoryWidth: Math.min(
        Math.max(Math.ceil(categoryHeading.implicitWidth), widest(categoryMetrics, shownRows.map(row => row.category))),
        Math.max(90, Math.ceil(categoryHeading.implicitWidth)))
    readonly property real dueWidth: Math.max(Math.ceil(dueHeading.implicitWidth),
                                              widest(dueMetrics, shownRows.map(row => row.dueText)))
    readonly property real statusWidth: Math.max(Math.ceil(kindHeading.implicitWidth),
                                                 widest(statusMetrics, shownRows.map(row => row.status)))
    // A drawn text can pass its advance by a glyph's overhang.
    function widest(metrics, texts) {
        let most = 0
        for (const text of texts)
            most = Math.max(most, metrics.advanceWidth(text))
        return most > 0 ? Math.ceil(most + metrics.font.pixelSize / 5) : 0
    }
    FontMetrics {
        id: categoryMetrics
        font.pixelSize: 13
        font.bold: true
    }
    FontMetrics {
        id: dueMetrics
        font.pixelSize: 13
    }
    FontMetrics {
        id: statusMetrics
        font.pixelSize: 12
    }
    readonly property var icons: ({ quiz: "📝", exam: "🧪", paper: "📄", reading: "📖", other: "📌" })

    function focusCommit() {
        commitButton.forceActiveFocus(Qt.OtherFocusReason)
    }

    topPadding: 18
    bottomPadding: 18
    leftPadding: 20
    rightPadding: 20

    contentItem: ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle { width: 8; height: 8; radius: 4; color: NeuPalette.success }
            Text {
                objectName: "toolbarText"
                text: table.model ? table.model.toolbarText : ""
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Black
                color: NeuPalette.success
            }
            Item { Layout.fillWidth: true }
            NeuButton {
                objectName: "addRowButton"
                text: "+ Reminder"
                kind: ButtonKind.Secondary
                implicitHeight: 40
                onClicked: table.model.addRow()
            }
            NeuButton {
                objectName: "addCategoryButton"
                text: "+ Category"
                kind: ButtonKind.Secondary
                implicitHeight: 40
                onClicked: table.model.addingCategory = !table.model.addingCategory
            }
        }

        Rectangle {
            objectName: "categoryStrip"
            visible: table.model ? table.model.addingCategory : false
            Layout.fillWidth: true
            implicitHeight: strip.implicitHeight + 20
            radius: 10
            color: NeuPalette.base

            RowLayout {
                id: strip
                anchors.fill: parent
                anchors.margins: 10
                spacing: 8

                NeuTextField {
                    objectName: "newShortField"
                    Layout.preferredWidth: 220
                    implicitHeight: 34
                    placeholderText: "Short name (NT5150, Work, Home)"
                    text: table.model ? table.model.newShort : ""
                    onTextEdited: table.model.newShort = text
                    Keys.onReturnPressed: table.model.addCategory()
                }
                NeuTextField {
                    objectName: "newNameField"
                    Layout.fillWidth: true
                    implicitHeight: 34
                    placeholderText: "Name (Greek Exegesis, Client project)"
                    text: table.model ? table.model.newName : ""
                    onTextEdited: table.model.newName = text
                    Keys.onReturnPressed: table.model.addCategory()
                }
                Row {
                    spacing: 6
                    Repeater {
                        model: table.model ? table.model.swatches : []
                        Rectangle {
                            required property string modelData
                            width: 18
                            height: 18
                            radius: 9
                            color: Hex.color(modelData)
                            border.width: table.model && table.model.newColor === modelData ? 2 : 0
                            border.color: NeuPalette.ink
                            MouseArea {
                                anchors.fill: parent
                                onClicked: table.model.newColor = parent.modelData
                            }
                        }
                    }
                }
                PickerTextButton {
                    objectName: "addCategoryConfirm"
                    text: "Add"
                    font.pixelSize: 12
                    color: NeuPalette.plum
                    onClicked: table.model.addCategory()
                }
            }
        }

        // Plainly positioned at the columns' widths, so the headings follow
        // the columns at once whenever those change.
        Row {
            id: headings
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            spacing: 12
            Heading { id: categoryHeading; width: table.categoryWidth; text: "Category" }
            Item { width: 24; height: 1 }
            // The title takes what the other columns leave, never theirs.
            Heading {
                objectName: "titleHeading"
                width: Math.max(0, headings.width - table.categoryWidth - 24 - table.dueWidth
                                - table.statusWidth - 28 - 5 * headings.spacing)
                text: "Title"
            }
            Heading { id: dueHeading; objectName: "dueHeading"; width: table.dueWidth; text: "Due" }
            Heading { id: kindHeading; objectName: "kindHeading"; width: table.statusWidth; text: "Kind" }
        }

        MaybeScroll {
            objectName: "reviewRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            lazy: true
            model: table.model ? table.model.rows : []
            delegate: Item {
                id: slot
                required property var modelData
                readonly property var row: modelData
                readonly property bool editing: table.model !== null && table.model.editingRow === modelData.id
                width: ListView.view ? ListView.view.width : 0
                height: rowLoader.height + 4

                Loader {
                    id: rowLoader
                    width: parent.width
                    readonly property var row: slot.row
                    sourceComponent: slot.editing ? editCard : plainRow
                }
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 10

            Rectangle { width: parent.width; height: 1; color: NeuPalette.rule }
            RowLayout {
                id: footer
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 12
                Text {
                    objectName: "footerText"
                    text: table.model ? table.model.footerText : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: NeuPalette.muted
                }
                Item { Layout.fillWidth: true }
                NeuButton {
                    objectName: "backButton"
                    text: "Back"
                    kind: ButtonKind.Secondary
                    implicitHeight: 40
                    onClicked: table.back()
                }
                NeuButton {
                    id: commitButton
                    objectName: "commitButton"
                    text: "Add to reminders \u2192"
                    kind: ButtonKind.Plum
                    implicitHeight: 44
                    enabled: table.model ? table.model.canCommit : false
                    onClicked: table.commit()
                }
            }
        }
    }

    Component {
        id: plainRow

        ReviewRowButton {
            id: button
            readonly property var row: parent ? parent.row : ({})
            objectName: "row_" + row.id
            width: parent ? parent.width : 0
            onClicked: table.model.openRow(row.id)

            contentItem: RowLayout {
                spacing: 12
                opacity: button.row.duplicate ? 0.6 : 1
                ElidedText {
                    objectName: "categoryText"
                    Layout.preferredWidth: table.categoryWidth
                    text: button.row.category
                    font.pixelSize: 13
                    font.bold: true
                    color: NeuPalette.inkSecondary
                }
                Text {
                    Layout.preferredWidth: 24
                    horizontalAlignment: Text.AlignHCenter
                    text: button.row.icon
                    textFormat: Text.PlainText
                }
                ElidedText {
                    objectName: "reviewTitle"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0 // a long title is cut, never the date beside it
                    text: button.row.title !== "" ? button.row.title : "(no title)"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: button.row.duplicate ? NeuPalette.faint : NeuPalette.ink
                }
                ElidedText {
                    objectName: "dueText"
                    Layout.preferredWidth: table.dueWidth
                    text: button.row.dueText
                    font.pixelSize: 13
                    color: NeuPalette.inkSecondary
                }
                ElidedText {
                    objectName: "status"
                    Layout.preferredWidth: table.statusWidth
                    text: button.row.status
                    font.pixelSize: 12
                    color: button.row.duplicate ? NeuPalette.warning : NeuPalette.muted
                }
                Text {
                    Layout.preferredWidth: 28
                    horizontalAlignment: Text.AlignRight
                    text: "\u270E"
                    textFormat: Text.PlainText
                    color: NeuPalette.faint
                }
            }
        }
    }

    Component {
        id: editCard

        Rectangle {
            id: card
            readonly property var row: parent ? parent.row : ({})
            // The controlled fields show what was picked here; the list is
            // announced again only when the editor closes.
            property string categoryID: row.categoryID
            property date due: row.due
            property string kind: row.kind
            objectName: "edit_" + row.id
            width: parent ? parent.width : 0
            implicitHeight: editRow.implicitHeight + 16
            radius: 10
            color: "white"
            border.width: 1
            border.color: NeuPalette.border

            // Two lines, so the title keeps a usable width beside the help panel.
            ColumnLayout {
                id: editRow
                anchors.fill: parent
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 8

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    ValueWell {
                        objectName: "categoryWell"
                        options: table.model ? table.model.categories.map(c => c.id) : []
                        selected: card.categoryID
                        label: (id) => table.model.shortName(id)
                        onPick: (option) => {
                            card.categoryID = option
                            table.model.setRowCategory(card.row.id, option)
                        }
                    }
                    NeuTextField {
                        objectName: "titleField"
                        Layout.fillWidth: true
                        implicitHeight: 34
                        placeholderText: "Title"
                        text: card.row.title
                        onTextEdited: table.model.setRowTitle(card.row.id, text)
                        Keys.onReturnPressed: table.model.closeRow()
                        Component.onCompleted: forceActiveFocus()
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    DateTimeField {
                        objectName: "dueField"
                        Layout.preferredWidth: 300
                        implicitHeight: 34
                        date: card.due
                        onEdited: (value) => {
                            card.due = value
                            table.model.setRowDue(card.row.id, value)
                        }
                    }
                    ValueWell {
                        objectName: "kindWell"
                        options: table.kinds
                        selected: card.kind
                        label: (kind) => table.icons[kind] + " " + kind
                        onPick: (option) => {
                            card.kind = option
                            table.model.setRowKind(card.row.id, option)
                        }
                    }
                    Item { Layout.fillWidth: true }
                    PickerTextButton {
                        objectName: "removeButton"
                        text: "Remove"
                        font.pixelSize: 12
                        color: NeuPalette.danger
                        onClicked: table.model.removeRow(card.row.id)
                    }
                    PickerTextButton {
                        objectName: "doneButton"
                        text: "\u2713"
                        font.pixelSize: 14
                        color: NeuPalette.success
                        onClicked: table.model.closeRow()
                    }
                }
            }
        }
    }
}
