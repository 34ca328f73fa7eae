/*
 * Compares two variants in steps: missing values first, then two strings by code point, then all
 * other pairs through QVariant::compare().
 */
#include "db/ValueOrder.h"

#include <QPartialOrdering>

namespace {

// UTF-16 units moved so that surrogates (U+D800–U+DFFF, which encode code
// points above U+FFFF) sort after U+E000–U+FFFF.
char16_t codePointRank(char16_t unit) {
    // U+E000–U+FFFF move down to 0xD800–0xF7FF, and surrogates move up to 0xF800–0xFFFF, so no two
    // units share a rank.
    if (unit >= 0xE000)
        return char16_t(unit - 0x800);
    if (unit >= 0xD800)
        return char16_t(unit + 0x2000);
    return unit;
}

int compareCodePoints(QStringView a, QStringView b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        // The first differing unit decides: U+FFFD ranks 0xF7FD, below the surrogate 0xD83D at
        // 0xF83D.
        if (x != y)
            return codePointRank(x) < codePointRank(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

int compareStoredValues(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return compareCodePoints(a.toString(), b.toString());
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    // Equal values end here, and so do pairs without an order, such as a comparison with NaN.
    return 0;
}
