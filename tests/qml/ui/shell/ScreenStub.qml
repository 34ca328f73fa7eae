import QtQuick

// Stands in for a section's screen.
Item {
    property QtObject services
    property QtObject shell
    // Set by a test: whether the screen holds input (undefined: it does not say).
    property var holdsInput
}
