/*
 * Reads a number from hexadecimal text and cuts a colour out of it. scan() moves two indexes
 * inward past the parts to ignore, then adds digits until the first character that is not one.
 * fromHex() takes red, green and blue from the low 24 bits.
 */
#include "core/HexColor.h"

#include <limits>

namespace HexColor {

namespace {

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::uint64_t scan(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The "#" signs go before the white space, so "# 39" reads as 0x39, while " #39" stops at the
    // "#" and gives 0.
    while (begin < end && text.at(begin) == u'#')
        ++begin;
    while (end > begin && text.at(end - 1) == u'#')
        --end;
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    // "0x" counts as a prefix only when a digit follows; otherwise the 0 is the number.
    if (end - begin > 2 && text.at(begin) == u'0' &&
        (text.at(begin + 1) == u'x' || text.at(begin + 1) == u'X') && hexDigit(text.at(begin + 2)) >= 0)
        begin += 2;

    constexpr std::uint64_t maximum = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    bool overflow = false;
    for (qsizetype i = begin; i < end; ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            break;
        // With any of the top four bits in use, the next shift would push them out.
        if (value > (maximum >> 4))
            overflow = true;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return overflow ? maximum : value;
}

QColor fromHex(const QString& text) {
    // "FF397097" loses its first two digits here, and "FFF" is 0x000FFF, not white.
    const std::uint64_t rgb = scan(text) & 0xFFFFFFu;
    return QColor::fromRgb(static_cast<int>((rgb >> 16) & 0xFFu), static_cast<int>((rgb >> 8) & 0xFFu),
                           static_cast<int>(rgb & 0xFFu));
}

} // namespace HexColor
