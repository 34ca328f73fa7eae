import QtQuick

// Stands in for a section's screen.
Item {
    property QtObject services
    property QtObject shell
}
