/*
 * Keeps both colours in function-local statics, so the returned references stay valid while the
 * program runs.
 */
#include "ui/calendar/StateColour.h"

#include "core/HexColor.h"

namespace StateColour {

const QColor& amber() {
    static const QColor colour = HexColor::fromHex(QStringLiteral("#B07A2A"));
    return colour;
}

const QColor& backdrop() {
    static const QColor colour = QColor::fromRgbF(0, 0, 0, 0.32f);
    return colour;
}

} // namespace StateColour
