/*
 * Turns the keysym and modifier state of an X key into the key code and flag bits that
 * SwallowedShortcuts::shouldSwallow takes, and returns its verdict. No state is kept and the
 * server is not asked: the caller says which modifier bits carry Alt and Super.
 */
#include "platform/x11/X11ShortcutKeys.h"

#include "platform/SwallowedShortcuts.h"

namespace X11ShortcutKeys {

int portableKey(quint32 keysym) {
    namespace Key = SwallowedShortcuts::Key;
    switch (keysym) {
    case Keysym::tab:
    case Keysym::isoLeftTab:
        return Key::tab;
    case Keysym::escape:
        return Key::esc;
    case Keysym::space:
        return Key::space;
    case 'q':
    case 'Q':
        return Key::q;
    case 'h':
    case 'H':
        return Key::h;
    case 'm':
    case 'M':
        return Key::m;
    case Keysym::left:
        return Key::leftArrow;
    case Keysym::right:
        return Key::rightArrow;
    case Keysym::down:
        return Key::downArrow;
    case Keysym::up:
        return Key::upArrow;
    case Keysym::f3:
        return Key::f3;
    case Keysym::f4:
        return Key::f4;
    case Keysym::launchA:
        return Key::code160;
    case Keysym::launchB:
        return Key::code131;
    default:
        return -1;
    }
}

quint64 portableFlags(quint16 state, ModifierBits bits) {
    // Bits not tested here simply fall away. With the default bits, Shift and Mod1 (0x09) give
    // 0x20000 | 0x80000 = 0xa0000, and so does 0x19, where Mod2 is set as well.
    quint64 flags = 0;
    if ((state & XCB_MOD_MASK_SHIFT) != 0)
        flags |= Flag::shift;
    if ((state & XCB_MOD_MASK_CONTROL) != 0)
        flags |= SwallowedShortcuts::Modifier::control;
    if (bits.alt != 0 && (state & bits.alt) != 0)
        flags |= Flag::option;
    if (bits.super != 0 && (state & bits.super) != 0)
        flags |= SwallowedShortcuts::Modifier::command;
    return flags;
}

bool shouldSwallow(quint32 keysym, quint16 state, ModifierBits bits) {
    const int key = portableKey(keysym);
    return key >= 0 && SwallowedShortcuts::shouldSwallow(key, portableFlags(state, bits));
}

} // namespace X11ShortcutKeys
