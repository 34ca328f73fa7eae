#pragma once

#include <QtGlobal>

#include <xcb/xproto.h>

// Translates X keys into the portable key codes and modifier flags of
// SwallowedShortcuts, so the same table decides on X11. Pure: the modifier
// bits of Alt and Super depend on the keyboard's modifier map, which the
// caller reads from the server.
namespace X11ShortcutKeys {

// X keysyms the portable table knows (keysymdef.h and XF86keysym.h values).
namespace Keysym {
inline constexpr quint32 tab = 0xff09;
inline constexpr quint32 isoLeftTab = 0xfe20; // Shift with Tab
inline constexpr quint32 escape = 0xff1b;
inline constexpr quint32 space = 0x0020;
inline constexpr quint32 left = 0xff51;
inline constexpr quint32 up = 0xff52;
inline constexpr quint32 right = 0xff53;
inline constexpr quint32 down = 0xff54;
inline constexpr quint32 f3 = 0xffc0;
inline constexpr quint32 f4 = 0xffc1;
inline constexpr quint32 launchA = 0x1008ff4a; // the window overview key
inline constexpr quint32 launchB = 0x1008ff4b; // the application grid key
} // namespace Keysym

// Portable flags SwallowedShortcuts does not name itself.
namespace Flag {
inline constexpr quint64 shift = 0x20000;
inline constexpr quint64 option = 0x80000; // Alt
} // namespace Flag

struct ModifierBits {
    quint16 alt = XCB_MOD_MASK_1;
    quint16 super = XCB_MOD_MASK_4;
};

// The portable key code of a keysym; -1 for keys the portable table lacks.
// Letters map in either case, as Shift changes the keysym but not the key.
int portableKey(quint32 keysym);
// Shift, Control, Alt and Super of an X event state as portable flags; the
// lock modifiers (Caps Lock, Num Lock) are dropped.
quint64 portableFlags(quint16 state, ModifierBits bits = {});
// SwallowedShortcuts::shouldSwallow for an X key.
bool shouldSwallow(quint32 keysym, quint16 state, ModifierBits bits = {});

} // namespace X11ShortcutKeys
