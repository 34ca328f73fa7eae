import QtQuick
import Tessilor

// Every control of the design system in its states, on one page: what a
// person (and the screenshot test) looks at to see the system at a glance.
Rectangle {
    id: gallery

    color: NeuPalette.base
    readonly property real pageHeight: page.implicitHeight + 80
    readonly property alias stage: stage

    ModalStage {
        id: stage
        anchors.fill: parent

        MaybeScroll {
            id: scroll
            objectName: "galleryScroll"
            anchors.fill: parent

            Item {
                width: scroll.width
                height: page.implicitHeight + 80

                Column {
                    id: page
                    x: 40
                    y: 40
                    width: parent.width - 80
                    spacing: 32

                    Row {
                        spacing: 16
                        AppIconBadge { size: 48; anchors.verticalCenter: parent.verticalCenter }
                        PageTitle { text: "Tessilor design system"; anchors.verticalCenter: parent.verticalCenter }
                    }

                    GalleryPalette {}
                    GalleryTypography {}
                    GallerySurfaces {}
                    GalleryButtons {}
                    GallerySwitches {}
                    GalleryFields {}
                    GalleryShares {}
                    GalleryModals {}
                    GalleryPickers {}
                }
            }
        }
    }
}
