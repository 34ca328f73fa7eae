#include "ui/lock/DesktopChords.h"

#include <QKeyEvent>

namespace {

// Qt names Super_L and Super_R Key_Meta on X11, as it does Meta_L and Meta_R.
bool isSuperKey(int key) {
    switch (key) {
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace

bool DesktopChords::isChord(const QKeyEvent& event) {
    // A key is followed by its place on the keyboard: its release may read as
    // another key (Meta_L, on the second level, is Alt once Shift is up).
    const quint32 place = event.nativeScanCode() != 0 ? event.nativeScanCode() : quint32(event.key());
    if (event.type() != QEvent::KeyPress) {
        if (!event.isAutoRepeat())
            held_.remove(place);
        return false;
    }
    if (isSuperKey(event.key())) {
        held_.insert(place);
        return false;
    }
    if (event.key() == Qt::Key_Alt)
        return false;
    return event.modifiers().testAnyFlags(Qt::MetaModifier | Qt::AltModifier) || !held_.isEmpty();
}
