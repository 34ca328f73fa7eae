import QtQuick
import QtQuick.Layouts
import Tessilor

// The installed applications in a sheet: type to narrow the list, Up and
// Down to move, Enter or a click to choose, Esc to close.
ModalOverlay {
    id: sheet

    property string title: "Choose an app"
    property QtObject services
    signal chosen(string appId)
    signal cancelled()

    cardWidth: 420
    onDismissRequested: cancelled()

    content: Component {
        ColumnLayout {
            id: card
            spacing: 10

            AppChooserModel {
                id: apps
                services: sheet.services
            }
            Component.onCompleted: {
                apps.load()
                search.forceActiveFocus()
            }
            function choose(row) {
                const id = apps.idAt(row)
                if (id !== "")
                    sheet.chosen(id)
            }

            Keys.onEscapePressed: sheet.cancelled()

            ModalHeader {
                Layout.fillWidth: true
                title: sheet.title
                PickerTextButton {
                    text: "Cancel"
                    onClicked: sheet.cancelled()
                }
            }
            NeuTextField {
                id: search
                objectName: "appSearch"
                Layout.fillWidth: true
                placeholderText: "Search applications"
                onTextEdited: { apps.filter = text; list.currentIndex = 0 }
                Keys.onDownPressed: list.incrementCurrentIndex()
                Keys.onUpPressed: list.decrementCurrentIndex()
                Keys.onReturnPressed: card.choose(list.currentIndex)
                Keys.onEnterPressed: card.choose(list.currentIndex)
                Keys.onEscapePressed: sheet.cancelled()
            }
            ListView {
                id: list
                objectName: "appList"
                Layout.fillWidth: true
                Layout.preferredHeight: 320
                clip: true
                model: apps
                currentIndex: 0
                highlightMoveDuration: 0
                delegate: Rectangle {
                    id: appRow
                    required property int index
                    required property string appId
                    required property string name
                    required property string iconName
                    width: ListView.view.width
                    height: 34
                    radius: 8
                    color: ListView.isCurrentItem ? NeuPalette.plumTint : "transparent"
                    Row {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            iconName: appRow.iconName
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: appRow.name
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: NeuPalette.ink
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: card.choose(appRow.index)
                    }
                }
            }
            Text {
                visible: apps.count === 0
                text: "No applications found"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: NeuPalette.muted
            }
        }
    }
}
