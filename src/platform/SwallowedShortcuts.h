#pragma once

#include <QtGlobal>

// The desktop shortcuts a lock or a work block's lockdown swallows, in the
// portable key codes and modifier flags the rest of Tessilor reasons about
// (a backend translates its own keys to them). Esc always passes.
namespace SwallowedShortcuts {

namespace Key {
inline constexpr int esc = 53;
inline constexpr int tab = 48;
inline constexpr int space = 49;
inline constexpr int q = 12;
inline constexpr int h = 4;
inline constexpr int m = 46;
inline constexpr int leftArrow = 123;
inline constexpr int rightArrow = 124;
inline constexpr int downArrow = 125;
inline constexpr int upArrow = 126;
inline constexpr int f3 = 99;
inline constexpr int f4 = 118;
inline constexpr int code160 = 160;
inline constexpr int code131 = 131;
} // namespace Key

namespace Modifier {
inline constexpr quint64 control = 0x40000;
inline constexpr quint64 command = 0x100000; // the Super (logo) key on Linux
} // namespace Modifier

// Control with an arrow; F3, F4, 160 and 131 with anything; Command with H, Q,
// M, Tab or Space. Other modifiers held as well do not matter. The same for
// presses and releases.
bool shouldSwallow(int keyCode, quint64 modifierFlags);

} // namespace SwallowedShortcuts
