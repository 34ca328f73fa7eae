#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The four looks of a NeuButton, in QML ButtonKind.Primary and so on.
namespace ButtonKind {
Q_NAMESPACE
QML_ELEMENT

enum Kind {
    Primary,   // charcoal fill, white text
    Secondary, // white fill, dark grey text, light grey border
    Plum,      // plum fill, white text
    Danger,    // red text only
};
Q_ENUM_NS(Kind)

} // namespace ButtonKind
