#pragma once

#include <QQuickItem>

// A painted item's property setter: stores `value` and schedules a repaint of
// `item`; false when the value was already there.
template <typename T> bool repaintOnChange(QQuickItem& item, T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    item.update();
    return true;
}
