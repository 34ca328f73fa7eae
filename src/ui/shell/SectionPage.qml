import QtQuick
import Tessilor

// A section whose screen is not there yet: its page title and nothing else.
Item {
    property string title

    PageTitle {
        objectName: "pageTitle"
        x: 28
        y: 22
        text: parent.title
    }
}
