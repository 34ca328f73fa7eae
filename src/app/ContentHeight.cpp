#include "app/ContentHeight.h"

#include <QQuickItem>

namespace ContentHeight {

void polish(QQuickItem& view) {
    for (QQuickItem* child : view.childItems())
        polish(*child);
    view.ensurePolished();
}

} // namespace ContentHeight
