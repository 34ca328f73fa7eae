import QtQuick
import Tessilor

// The popovers and pickers in their states.
GallerySection {
    title: "Pickers"
}
