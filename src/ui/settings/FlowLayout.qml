import QtQuick

// Items left to right, wrapping onto new lines as the width needs; an item
// wider than the whole width gets a line of its own.
Flow {
    spacing: 8
}
