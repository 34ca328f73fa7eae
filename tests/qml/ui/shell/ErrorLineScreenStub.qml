import QtQuick

// Stands in for a screen that shows the last error on its own line.
Item {
    property QtObject services
    property QtObject shell
    readonly property bool showsLastError: true
}
